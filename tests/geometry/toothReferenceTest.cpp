/*
 * Tests the functions that read a tooth's name and description entries and turn them into a label,
 * a point, a frame or a verdict on a move. Teeth are built as MatrixTransform nodes with
 * slash-separated text entries: 0 to 3 hold the frame points and 8 the reference point. The point
 * parser is tested by itself, then the local frame, the world frame and the move limit are tested
 * on whole nodes. Malformed names, short entries, missing entries and null nodes are part of the
 * contract: they must give fallback values, not failures.
 */
#include "geometry/descriptionPoint.h"
#include "geometry/exceedsMoveLimit.h"
#include "geometry/toothFrame.h"
#include "geometry/toothPositionText.h"
#include "geometry/toothWorldFrame.h"

#include "QtPrinters.h"

#include <osg/Geode>
#include <osg/MatrixTransform>
#include <osg/ShapeDrawable>

#include <gtest/gtest.h>

namespace {

// Entries are added in order, so their position in the list is the index that the tested functions
// read.
osg::ref_ptr<osg::MatrixTransform> toothWithDescriptions(const std::string& name,
                                                         const std::vector<std::string>& entries)
{
  osg::ref_ptr<osg::MatrixTransform> tooth = new osg::MatrixTransform;
  tooth->setName(name);
  for (const std::string& entry : entries)
    tooth->addDescription(entry);
  return tooth;
}

// A tooth whose frame points are the given ones and whose reference point (entry 8) is `ref`.
osg::ref_ptr<osg::MatrixTransform> toothWithFrame(const std::string& name, const char* p0,
                                                  const char* p1, const char* p2, const char* p3,
                                                  const char* ref = "1/2/3")
{
  // Entries that are not set below parse to the origin, so a function reading the wrong index gets
  // zeros in place of the test's values.
  std::vector<std::string> entries(19, "0/0/0");
  entries[0] = p0;
  entries[1] = p1;
  entries[2] = p2;
  entries[3] = p3;
  entries[8] = ref;
  return toothWithDescriptions(name, entries);
}

// OSG multiplies row vectors from the left, so rows 0 to 2 of a matrix are its axes and row 3 is
// its translation. The fourth column is not compared.
void expectRow(const osg::Matrixd& m, int row, const osg::Vec3d& expected)
{
  for (int col = 0; col < 3; ++col)
    EXPECT_NEAR(m(row, col), expected[col], 1e-7) << "row " << row << " col " << col;
}

} // namespace

TEST(toothPositionText, readsJawSideAndDigitFromUntrustedNames)
{
  struct Case
  {
    const char* name;
    const char* text;
  };
  // The letters after "teeth_" decide the text: U gives 上 and anything else 下, then R gives 左 and
  // anything else 右, so the side word is the opposite of the letter. The match is case-sensitive,
  // as "uR2" giving 下 shows. A missing letter takes the fallback word and a missing digit is left
  // out, so an empty name still gives 下右.
  const Case cases[] = {
    { "teeth_UL1", "上右1" },
    { "teeth_LR7", "下左7" },
    { "teeth_UR3_locked", "上左3" },
    { "teeth_LL5", "下右5" },
    { "teeth_uR2", "下左2" },
    { "teeth_", "下右" },
    { "", "下右" },
    { "teeth_U", "上右" },
    { "teeth_UR", "上左" },
    { "teeth_UR3_attach0", "上左3" },
  };
  for (const Case& c : cases)
    EXPECT_EQ(geometry::toothPositionText(QString::fromUtf8(c.name)), QString::fromUtf8(c.text))
      << c.name;
  EXPECT_EQ(geometry::toothPositionText(std::string("teeth_UL1")), QStringLiteral("上右1"));
}

TEST(descriptionPoint, parsesSlashSeparatedTextAndFallsBackToZero)
{
  struct Case
  {
    const char* text;
    osg::Vec3d point;
  };
  // Each field stands alone: one that is missing or does not parse becomes 0 while its neighbours
  // keep their values, so "a/2/b" gives (0, 2, 0). A fourth field is ignored, blanks around a
  // number are allowed, and a comma is no decimal point, so "1,5" reads as 0.
  const Case cases[] = {
    { "1.5/-2/3.25", { 1.5, -2, 3.25 } }, { "4/5", { 4, 5, 0 } },      { "", { 0, 0, 0 } },
    { "1/2/3/9", { 1, 2, 3 } },           { "a/2/b", { 0, 2, 0 } },    { " 7 / 8 /9", { 7, 8, 9 } },
    { "1,5/2/3", { 0, 2, 3 } },           { "nonsense", { 0, 0, 0 } },
  };
  for (const Case& c : cases) {
    auto node = toothWithDescriptions("teeth_UR1", { c.text });
    EXPECT_EQ(geometry::descriptionPoint(node, 0), c.point) << c.text;
  }
  auto node = toothWithDescriptions("teeth_UR1", { "1/2/3" });
  // An index past the end, a negative index and a null node all give the zero point.
  EXPECT_EQ(geometry::descriptionPoint(node, 1), osg::Vec3d());
  EXPECT_EQ(geometry::descriptionPoint(node, -1), osg::Vec3d());
  EXPECT_EQ(geometry::descriptionPoint(nullptr, 0), osg::Vec3d());
}

TEST(toothFrame, buildsRightHandedAxesFromTheFourFramePoints)
{
  auto tooth = toothWithFrame("teeth_UR1", "0/0/0", "2/0/0", "0/0/0", "0/1/0");
  const osg::Matrixd frame = geometry::toothFrame(tooth);
  // The step from p0 to p1 is (2, 0, 0), scaled to length 1. Row 1 points along -Y although p3
  // lies on +Y from p2, and row 2 is (1, 0, 0) x (0, -1, 0) = (0, 0, -1).
  expectRow(frame, 0, { 1, 0, 0 });
  expectRow(frame, 1, { 0, -1, 0 });
  expectRow(frame, 2, { 0, 0, -1 });
  EXPECT_EQ(frame.getTrans(), osg::Vec3d());
  EXPECT_EQ(frame(3, 3), 1.0);

  // A skewed, unnormalised input still gives an orthonormal, right-handed frame.
  auto skewed = toothWithFrame("teeth_UR1", "1/1/1", "4/2/1", "0/0/0", "0.5/3/2");
  const osg::Matrixd f = geometry::toothFrame(skewed);
  const osg::Vec3d x(f(0, 0), f(0, 1), f(0, 2)), y(f(1, 0), f(1, 1), f(1, 2)),
    z(f(2, 0), f(2, 1), f(2, 2));
  // Between OSG vectors * is the dot product and ^ the cross product, so x ^ y equal to z is the
  // right-handed condition.
  EXPECT_NEAR(x.length(), 1, 1e-6);
  EXPECT_NEAR(x * y, 0, 1e-6);
  EXPECT_NEAR(((x ^ y) - z).length(), 0, 1e-6);
}

TEST(toothFrame, degenerateOrMissingPointsGiveZeroRowsNotNaN)
{
  // The first tooth has p0 equal to p1, so the first axis has no direction; the second has no
  // entries at all.
  for (auto tooth : { toothWithFrame("teeth_UR1", "1/1/1", "1/1/1", "0/0/0", "0/1/0"),
                      toothWithDescriptions("teeth_UR1", {}) }) {
    const osg::Matrixd frame = geometry::toothFrame(tooth);
    EXPECT_FALSE(frame.isNaN());
    expectRow(frame, 1, { 0, 0, 0 });
    expectRow(frame, 2, { 0, 0, 0 });
  }
}

TEST(toothWorldFrame, translationIsTheMeshCentreCarriedByTheToothMatrix)
{
  auto tooth = toothWithFrame("teeth_UR1", "0/0/0", "2/0/0", "0/0/0", "0/1/0");
  osg::ref_ptr<osg::Geode> mesh = new osg::Geode;
  mesh->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(10, 0, 0), 1.0f)));
  tooth->addChild(mesh);
  // OSG applies the left factor first: the box centre (10, 0, 0) turns 90 degrees to (0, 10, 0),
  // then rises to (0, 10, 5).
  tooth->setMatrix(osg::Matrixd::rotate(osg::PI_2, 0, 0, 1) * osg::Matrixd::translate(0, 0, 5));

  const osg::Matrixd frame = geometry::toothWorldFrame(tooth);
  expectRow(frame, 0, { 1, 0, 0 }); // the scanned frame, not turned by the tooth's rotation
  EXPECT_NEAR((frame.getTrans() - osg::Vec3d(0, 10, 5)).length(), 0, 1e-5);
}

TEST(exceedsMoveLimit, refusesMovesJustBeyondEightMillimetresOrSixtyDegrees)
{
  auto tooth = toothWithFrame("teeth_UR1", "0/0/0", "1/0/0", "0/0/0", "0/1/0", "10/-4/2");
  // Must equal entry 8 of the tooth above, or the turns below would also shift the reference
  // point.
  const osg::Vec3d ref(10, -4, 2);
  // Moves the reference point to the origin, turns, and moves it back. The point stays in place,
  // so the angle alone decides the result.
  auto turnAboutReference = [&](double degrees, const osg::Vec3d& axis) {
    return osg::Matrixd::translate(-ref) *
           osg::Matrixd::rotate(osg::DegreesToRadians(degrees), axis) *
           osg::Matrixd::translate(ref);
  };
  struct Case
  {
    const char* what;
    osg::Matrixd matrix;
    bool refused;
  };
  // The diagonal row moves about 4.62 mm along each axis, so it is refused only if the whole
  // length is measured. In the last row the angle is within 60 degrees, but the reference point
  // lies 10.77 mm from the Z axis and travels 2 * 10.77 * sin(25°), about 9.1 mm.
  const Case cases[] = {
    { "identity", osg::Matrixd::identity(), false },
    { "7.99 mm", osg::Matrixd::translate(7.99, 0, 0), false },
    { "8.01 mm", osg::Matrixd::translate(8.01, 0, 0), true },
    { "8.01 mm diagonal", osg::Matrixd::translate(osg::Vec3d(1, 1, 1) * (8.01 / std::sqrt(3.0))),
      true },
    { "59.9 deg about X", turnAboutReference(59.9, { 1, 0, 0 }), false },
    { "60.1 deg about X", turnAboutReference(60.1, { 1, 0, 0 }), true },
    { "59.9 deg about Y", turnAboutReference(59.9, { 0, 1, 0 }), false },
    { "60.1 deg about Y", turnAboutReference(60.1, { 0, 1, 0 }), true },
    { "59.9 deg about Z", turnAboutReference(59.9, { 0, 0, 1 }), false },
    { "60.1 deg about Z", turnAboutReference(60.1, { 0, 0, 1 }), true },
    // Turning about the origin carries the reference point far away.
    { "50 deg about the origin", osg::Matrixd::rotate(osg::DegreesToRadians(50.0), 0, 0, 1), true },
  };
  for (const Case& c : cases)
    EXPECT_EQ(geometry::exceedsMoveLimit(tooth, c.matrix), c.refused) << c.what;
}

TEST(exceedsMoveLimit, attachmentsAndCurvePointsAreNeverLimited)
{
  // 100 mm and 2 radians, about 115 degrees, are both far past the limits.
  const osg::Matrixd far = osg::Matrixd::translate(100, 0, 0) * osg::Matrixd::rotate(2.0, 1, 0, 0);
  for (const char* name : { "teeth_UR1_attach0", "curve_U3", "attach" }) {
    auto node = toothWithFrame(name, "0/0/0", "1/0/0", "0/0/0", "0/1/0");
    EXPECT_FALSE(geometry::exceedsMoveLimit(node, far)) << name;
  }
  // The same matrix on a plain tooth is refused, which shows that the names above made the
  // difference.
  auto tooth = toothWithFrame("teeth_UR1", "0/0/0", "1/0/0", "0/0/0", "0/1/0");
  EXPECT_TRUE(geometry::exceedsMoveLimit(tooth, far));
  EXPECT_FALSE(geometry::exceedsMoveLimit(nullptr, far));
}
