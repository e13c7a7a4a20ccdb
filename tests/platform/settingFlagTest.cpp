/*
 * Pins how stored setting text becomes an optional flag: empty text gives no value, the tested
 * spellings of "0" and "false" give false, the rest true.
 */
#include "platform/settingFlag.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(SettingFlag, FollowsTheStoredTextsTruthRule)
{
  const struct
  {
    const char* stored;
    std::optional<bool> flag;
  } cases[] = {
    { "", std::nullopt }, { "0", false }, { "false", false }, { "FALSE", false },
    { "False", false },   { "1", true },  { "true", true },   { "x", true },
    { " 0", true },       { "no", true },
  };
  for (const auto& c : cases)
    EXPECT_EQ(settingFlag(QString::fromUtf8(c.stored)), c.flag) << '"' << c.stored << '"';
}
