#include "scene/isToothNodeName.h"

#include <gtest/gtest.h>

TEST(isToothNodeName, AcceptsTeethAndTheNamingSchemeButNoAttachment)
{
  const struct
  {
    const char* name;
    bool tooth;
  } cases[] = {
    { "teeth_UR1", true },
    { "Tooth_UL3", true },
    { "Tooth_LR7_locked", true },
    { "abcdefLL5", true },
    { "Tooth_UL3_attach1", false },
    { "teeth_attach", false },
    { "curve_U3", false },
    { "borderpoints_UL3", false },
    { "Tooth_UX6", false },
    { "Tooth_UL", false },
    { "", false },
  };
  for (const auto& c : cases)
    EXPECT_EQ(scene::isToothNodeName(c.name), c.tooth) << c.name;
}
