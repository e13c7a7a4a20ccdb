/*
 * Runs a table of names: teeth_ names pass, even with a suffix such as _locked, while attachment
 * names, other prefixes and the empty name are rejected.
 */
#include "scene/isToothNodeName.h"

#include <gtest/gtest.h>

TEST(isToothNodeName, AcceptsTeethButNoAttachment)
{
  const struct
  {
    const char* name;
    bool tooth;
  } cases[] = {
    { "teeth_UR1", true },          { "teeth_UL3", true },         { "teeth_LR7_locked", true },
    { "teeth_UL3_attach1", false }, { "teeth_attach", false },     { "curve_U3", false },
    { "borderpoints_UL3", false },  { "Tooth_UR1", false },        { "abcdefLL5", false },
    { "", false },
  };
  for (const auto& c : cases)
    EXPECT_EQ(scene::isToothNodeName(c.name), c.tooth) << c.name;
}
