#include "platform/crashGuard.h"

#include <gtest/gtest.h>

#include <QDateTime>

TEST(CrashGuard, RecordNameIsTheLocalTimeOfTheFault)
{
  const struct
  {
    QDateTime time;
    const char* name;
  } cases[] = {
    { QDateTime({ 2024, 3, 5 }, { 7, 8, 9 }, Qt::UTC), "2024-03-05-07-08-09.dmp" },
    { QDateTime({ 1970, 1, 1 }, { 0, 0, 0 }, Qt::UTC), "1970-01-01-00-00-00.dmp" },
    { QDateTime({ 2024, 2, 29 }, { 23, 59, 59 }, Qt::UTC), "2024-02-29-23-59-59.dmp" },
    { QDateTime({ 2000, 12, 31 }, { 12, 0, 0 }, Qt::UTC), "2000-12-31-12-00-00.dmp" },
    { QDateTime({ 1969, 12, 31 }, { 23, 0, 0 }, Qt::UTC), "1969-12-31-23-00-00.dmp" },
    { QDateTime({ 2100, 3, 1 }, { 0, 0, 1 }, Qt::UTC), "2100-03-01-00-00-01.dmp" },
  };
  for (const auto& c : cases) {
    char name[platform::crashRecordNameSize];
    platform::formatCrashRecordName(c.time.toSecsSinceEpoch(), name);
    EXPECT_STREQ(name, c.name);
  }
}

TEST(CrashGuard, HexTextsHaveNoLeadingZeros)
{
  const struct
  {
    unsigned long long value;
    const char* text;
  } cases[] = {
    { 11, "0xb" },
    { 0, "0x0" },
    { 0xc0000005ULL, "0xc0000005" },
    { 0x55d0c0ffee10ULL, "0x55d0c0ffee10" },
    { ~0ULL, "0xffffffffffffffff" },
  };
  for (const auto& c : cases) {
    char text[platform::hexTextSize];
    platform::formatHexText(c.value, text);
    EXPECT_STREQ(text, c.text);
  }
}
