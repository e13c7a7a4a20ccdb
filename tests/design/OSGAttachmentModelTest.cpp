/*
 * Builds attachment bodies on simple teeth whose geometry is known and on one synthetic crown,
 * then inspects the resulting scene nodes. A test takes default or explicit sizes, calls rebuild
 * with a placement and two flags (allow shrinking, fillet the edges), and reads back the body
 * node, its name and the parameters. The plate gives exact outlines, the cylinder gives a
 * computable dip for shrinking, and the crown covers realistic use. The crown and its placement
 * are built once and shared by the fixture's tests. The last part lights bodies as a case file may
 * hold them, without calling rebuild.
 */
#include "design/OSGAttachmentModel.h"

#include "design/AttachmentShape.h"
#include "geometry/materials.h"
#include "geometry/toothFacePlacement.h"
#include "tools/dentition/buildDentition.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/LightModel>
#include <osg/Material>
#include <osg/TriangleIndexFunctor>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Mesh vertices are single precision, so outline and corner checks compare within this distance
// and not exactly.
constexpr double closeMm = 1e-4;

// A flat tooth: the plate z = 0 over |x| ≤ 5 and |y| ≤ height / 2, facing +z, with the size
// (description 10) given, so that the attachment's coordinates are the tooth's own.
osg::ref_ptr<osg::MatrixTransform> plateTooth(const std::string& name, const char* size,
                                              double height)
{
  // The width is fixed at 10 whatever size is given; only the height follows the argument, for
  // example 12 gives y from -6 to 6.
  const float hx = 5.0f;
  const float hy = static_cast<float>(height / 2.0);
  osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
  for (const osg::Vec3& c : { osg::Vec3(-hx, -hy, 0), osg::Vec3(hx, -hy, 0), osg::Vec3(hx, hy, 0),
                              osg::Vec3(-hx, hy, 0) })
    corners->push_back(c);
  osg::ref_ptr<osg::Geometry> mesh = new osg::Geometry;
  mesh->setVertexArray(corners);
  // The corners run counter-clockwise seen from above, which makes +z the front side.
  mesh->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(mesh);

  osg::ref_ptr<osg::MatrixTransform> tooth = new osg::MatrixTransform;
  tooth->setName(name);
  // Ten fillers take the indices 0 to 9, so the size added next lands at index 10.
  for (int i = 0; i < 10; ++i)
    tooth->addDescription("0/0/0");
  tooth->addDescription(size);
  tooth->addChild(geode);
  return tooth;
}

// A round tooth: the upper half of the cylinder x² + z² = radius² along Y (|y| ≤ 3), finely
// faceted, so that a body of half length a dips radius - √(radius² - a²) at its ends.
osg::ref_ptr<osg::MatrixTransform> cylinderTooth(double radius)
{
  // With 256 facets on a radius of 5 a chord lies at most about 0.0001 mm inside the true circle,
  // so the dip formula holds for the mesh too.
  constexpr int facets = 256;
  constexpr float halfLengthY = 3.0f;
  osg::ref_ptr<osg::Vec3Array> strip = new osg::Vec3Array;
  // Both ends of the half circle are included: 257 steps give 514 strip vertices, with x running
  // from +radius to -radius.
  for (int k = 0; k <= facets; ++k) {
    const double angle = M_PI * k / facets;
    const float x = static_cast<float>(radius * std::cos(angle));
    const float z = static_cast<float>(radius * std::sin(angle));
    strip->push_back(osg::Vec3(x, halfLengthY, z));
    strip->push_back(osg::Vec3(x, -halfLengthY, z));
  }
  osg::ref_ptr<osg::Geometry> mesh = new osg::Geometry;
  mesh->setVertexArray(strip);
  mesh->addPrimitiveSet(
    new osg::DrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(strip->size())));
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(mesh);
  osg::ref_ptr<osg::MatrixTransform> tooth = new osg::MatrixTransform;
  // No descriptions are added because the shrink test passes its sizes explicitly and does not ask
  // for defaults.
  tooth->setName("teeth_UR3");
  tooth->addChild(geode);
  return tooth;
}

// Fills the struct by position. All six values are doubles, so a change in the order of its fields
// would still compile and silently mix up the sizes.
AttachmentModelPar sizes(double halfLength, double halfLength2, double halfWidth, double depth,
                         double horSplit = 0.5, double verSplit = 0.5)
{
  return { halfLength, halfLength2, halfWidth, depth, horSplit, verSplit };
}

// The tolerance only absorbs rounding in products such as 3.5 * 0.8; a value that has been through
// the two-decimal name would not pass.
void expectSameParameters(const AttachmentModelPar& actual, const AttachmentModelPar& expected)
{
  EXPECT_NEAR(actual.halfLength, expected.halfLength, 1e-9);
  EXPECT_NEAR(actual.halfLength2, expected.halfLength2, 1e-9);
  EXPECT_NEAR(actual.halfWidth, expected.halfWidth, 1e-9);
  EXPECT_NEAR(actual.depth, expected.depth, 1e-9);
  EXPECT_NEAR(actual.horSplit, expected.horSplit, 1e-9);
  EXPECT_NEAR(actual.verSplit, expected.verSplit, 1e-9);
}

// Expects the body node, whose first child is the geode; the casts are not checked. The vertices
// of all faces are joined, so a point on a shared edge can occur several times, which does not
// affect the containment and corner checks.
std::vector<osg::Vec3> meshVertices(const osg::Node& body)
{
  std::vector<osg::Vec3> vertices;
  const osg::Geode* geode = body.asGroup()->getChild(0)->asGeode();
  for (unsigned int i = 0; i < geode->getNumDrawables(); ++i) {
    const auto* array =
      static_cast<const osg::Vec3Array*>(geode->getDrawable(i)->asGeometry()->getVertexArray());
    vertices.insert(vertices.end(), array->begin(), array->end());
  }
  return vertices;
}

// Faces of the meshed body (one drawable each).
unsigned int faceCount(const OSGAttachmentModel& attachment)
{
  return attachment.getChild(0)->asGroup()->getChild(0)->asGeode()->getNumDrawables();
}

// The projection of p onto the line is limited to the segment, so beyond an end the distance is to
// that end. For p = (3, 1) and a segment from (0, 0) to (2, 0), t is 1.5, cut to 1, and the
// distance is √2. The ends must differ, or the division is by zero.
double distanceToSegment(const osg::Vec2d& p, const osg::Vec2d& a, const osg::Vec2d& b)
{
  const osg::Vec2d ab = b - a;
  const double t = std::clamp(((p - a) * ab) / ab.length2(), 0.0, 1.0);
  return (a + ab * t - p).length();
}

// Inside or on the boundary of the closed polygon, within `closeMm`.
bool insidePolygon(const osg::Vec2d& p, const std::vector<osg::Vec2d>& polygon)
{
  // Counts how often a ray from p towards +x crosses the outline; an odd count means inside. For p
  // = (0, 1) in the centred plus below, only the edge at x = 0.5 lies to the right, so the point
  // is inside. j trails i by one, so the first edge joins the last corner to the first.
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const osg::Vec2d& a = polygon[i];
    const osg::Vec2d& b = polygon[j];
    // The boundary is tested first because crossing counts are unreliable for points lying on an
    // edge, where many mesh vertices are.
    if (distanceToSegment(p, a, b) <= closeMm)
      return true;
    // The edge counts only if its ends lie on different sides of the ray. This skips horizontal
    // edges, which would divide by zero, and counts a corner at the ray's height once for a
    // passing outline.
    if ((a.y() > p.y()) != (b.y() > p.y()) &&
        p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
      inside = !inside;
  }
  return inside;
}

// The synthetic upper right central incisor and a placement at the centre of its facial surface.
class CrownAttachment : public ::testing::Test
{
protected:
  // Runs once for the whole suite, so the tests share one tooth and must leave it unchanged.
  static void SetUpTestSuite()
  {
    dentition::DentitionOptions options;
    options.teethPerQuadrant = 1;
    options.malocclusion = false;
    const dentition::Dentition teeth = dentition::buildDentition(options);
    // The reference taken here keeps the tooth alive after the local dentition is destroyed.
    for (const auto& tooth : teeth.teeth) {
      if (tooth->getName() == "teeth_UR1")
        s_tooth = tooth;
    }
    // The placement is usable only if the facial surface was really met, so a miss stops the
    // suite's setup.
    bool hit = false;
    s_placement = geometry::toothFacePlacement(s_tooth.get(), true, false, &hit);
    ASSERT_TRUE(hit);
  }
  // Releases the tooth when the suite ends instead of during the destruction of static objects.
  static void TearDownTestSuite() { s_tooth = nullptr; }

  // Gives a placed attachment that has no body yet; the test calls rebuild itself. When a
  // parameter struct is passed, it is filled with the defaults for the same shape.
  osg::ref_ptr<OSGAttachmentModel> attachment(int shape, AttachmentModelPar* defaults = nullptr)
  {
    osg::ref_ptr<OSGAttachmentModel> made = new OSGAttachmentModel(s_tooth.get(), shape);
    made->setMatrix(s_placement);
    if (defaults)
      made->defaultParameters(*defaults, shape);
    return made;
  }

  static osg::ref_ptr<osg::MatrixTransform> s_tooth;
  static osg::Matrixd s_placement;
};

osg::ref_ptr<osg::MatrixTransform> CrownAttachment::s_tooth;
osg::Matrixd CrownAttachment::s_placement;

} // namespace

TEST(AttachmentDefaults, FollowToothSizeHeightAndPosition)
{
  // The cross cases differ only in the tooth: verSplit is expected to be 1.0 on UR1 and UL2, but
  // 0.6 on UR3, LL1 and LR2.
  struct Case
  {
    const char* tooth;
    int shape;
    AttachmentModelPar expected;
  };
  // Tooth size 8.0 and height 12.0 throughout.
  const Case cases[] = {
    { "teeth_UR1", EllipseShape, sizes(1.5, 1.5, 1.0, 1.5) },
    { "teeth_UR1", RectangleShape, sizes(1.60, 1.60, 0.89, 1.0) },
    { "teeth_UR1", TrapeziumShape, sizes(1.31, 1.05, 2.10, 1.5) },
    { "teeth_UR1", CrossShape, sizes(2.0, 0.75, 3.0, 1.5, 0.5, 1.0) },
    { "teeth_UL2", CrossShape, sizes(2.0, 0.75, 3.0, 1.5, 0.5, 1.0) },
    { "teeth_UR3", CrossShape, sizes(2.0, 0.75, 3.0, 1.5, 0.5, 0.6) },
    { "teeth_LL1", CrossShape, sizes(2.0, 0.75, 3.0, 1.5, 0.5, 0.6) },
    { "teeth_LR2", CrossShape, sizes(2.0, 0.75, 3.0, 1.5, 0.5, 0.6) },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tooth) + " shape " + std::to_string(c.shape));
    const osg::ref_ptr<osg::MatrixTransform> tooth = plateTooth(c.tooth, "8.0", 12.0);
    const osg::ref_ptr<OSGAttachmentModel> attachment = new OSGAttachmentModel(tooth, c.shape);
    AttachmentModelPar par;
    attachment->defaultParameters(par, c.shape);
    expectSameParameters(par, c.expected);
  }

  // An unknown code sets only the depth and the splits.
  const osg::ref_ptr<osg::MatrixTransform> tooth = plateTooth("teeth_UR1", "8.0", 12.0);
  // Starting every field at 7 makes untouched fields recognisable: the three lengths must still be
  // 7 afterwards, while depth and splits are overwritten.
  AttachmentModelPar par = sizes(7, 7, 7, 7, 7, 7);
  // The temporary reference owns the model until the end of the statement, so it is freed after
  // the call.
  osg::ref_ptr<OSGAttachmentModel>(new OSGAttachmentModel(tooth, 9))->defaultParameters(par, 9);
  expectSameParameters(par, sizes(7, 7, 7, 1.5, 0.5, 0.5));
}

// On a flat tooth the body is the outline itself, from depth / 2 above to depth / 2 below the
// surface: the mesh reaches every corner and nothing outside.
TEST(AttachmentOutline, CrossBarsMoveWithTheSplits)
{
  // The corners go round the outline in order, as insidePolygon needs. A split slides one bar
  // along the other until it is flush with the end: horSplit 0 puts the vertical bar at x from -2
  // to -1 instead of -0.5 to 0.5, and verSplit 1 puts the horizontal bar at y from 2 to 3. Points
  // such as (0.5, 3) in the second case lie on a straight edge, yet the mesh must have a vertex
  // there.
  struct Case
  {
    const char* what;
    double horSplit, verSplit;
    std::vector<osg::Vec2d> corners;
  };
  // Horizontal bar half length 2, vertical bar half length 3, both half thickness 0.5.
  const Case cases[] = {
    { "centred plus",
      0.5,
      0.5,
      { { 0.5, 3 },
        { -0.5, 3 },
        { -0.5, 0.5 },
        { -2, 0.5 },
        { -2, -0.5 },
        { -0.5, -0.5 },
        { -0.5, -3 },
        { 0.5, -3 },
        { 0.5, -0.5 },
        { 2, -0.5 },
        { 2, 0.5 },
        { 0.5, 0.5 } } },
    { "horizontal bar on top",
      0.5,
      1.0,
      { { 0.5, 3 },
        { -0.5, 3 },
        { -2, 3 },
        { -2, 2 },
        { -0.5, 2 },
        { -0.5, -3 },
        { 0.5, -3 },
        { 0.5, 2 },
        { 2, 2 },
        { 2, 3 } } },
    { "vertical bar at the left end",
      0.0,
      0.5,
      { { -1, 3 },
        { -2, 3 },
        { -2, -3 },
        { -1, -3 },
        { -1, -0.5 },
        { 2, -0.5 },
        { 2, 0.5 },
        { -1, 0.5 } } },
  };
  const osg::ref_ptr<osg::MatrixTransform> tooth = plateTooth("teeth_UR1", "8.0", 12.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const osg::ref_ptr<OSGAttachmentModel> cross = new OSGAttachmentModel(tooth, CrossShape);
    // For a cross, halfLength is the horizontal bar's half length, halfLength2 the half thickness
    // and halfWidth the vertical bar's half length. With the identity as placement the mesh can be
    // compared with the corners directly, and shrinking is off so that the sizes stay as given.
    ASSERT_TRUE(
      cross->rebuild(sizes(2, 0.5, 3, 1, c.horSplit, c.verSplit), osg::Matrixd(), false, false));
    const std::vector<osg::Vec3> vertices = meshVertices(*cross->getChild(0));
    // The two loops complete each other: this one finds material outside the outline but would
    // pass on an empty mesh, the next one finds missing corners but would not notice excess.
    for (const osg::Vec3& v : vertices) {
      ASSERT_TRUE(insidePolygon(osg::Vec2d(v.x(), v.y()), c.corners)) << v.x() << ", " << v.y();
      ASSERT_LE(std::abs(v.z()), 0.5 + closeMm);
    }
    for (const osg::Vec2d& corner : c.corners) {
      // A depth of 1 gives a top at z = 0.5 and a bottom at -0.5, and each corner must appear on
      // both.
      for (const double z : { 0.5, -0.5 }) {
        const auto near = [&](const osg::Vec3& v) {
          return (osg::Vec3d(v) - osg::Vec3d(corner.x(), corner.y(), z)).length() < closeMm;
        };
        EXPECT_TRUE(std::any_of(vertices.begin(), vertices.end(), near))
          << corner.x() << ", " << corner.y() << ", " << z;
      }
    }
  }
}

TEST_F(CrownAttachment, EveryDefaultShapeBuildsOnTheCrownAndIsNamedByItsParameters)
{
  for (int shape : { EllipseShape, RectangleShape, TrapeziumShape, CrossShape }) {
    SCOPED_TRACE(shape);
    AttachmentModelPar par;
    const osg::ref_ptr<OSGAttachmentModel> made = attachment(shape, &par);
    // Shrinking is allowed here, so the sizes built may differ from those requested; the checks
    // below therefore use parameters() and not par.
    ASSERT_TRUE(made->rebuild(par, s_placement, true, false));
    ASSERT_EQ(made->getNumChildren(), 1u);
    const osg::Group* body = made->getChild(0)->asGroup();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->getNumChildren(), 1u);
    ASSERT_NE(body->getChild(0)->asGeode(), nullptr);
    EXPECT_GT(body->getChild(0)->asGeode()->getNumDrawables(), 0u);
    const auto* light = dynamic_cast<const osg::LightModel*>(
      body->getStateSet()->getAttribute(osg::StateAttribute::LIGHTMODEL));
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->getTwoSided());
    EXPECT_EQ(light->getColorControl(), osg::LightModel::SINGLE_COLOR);
    EXPECT_EQ(light->getAmbientIntensity(), osg::Vec4(0.1f, 0.1f, 0.1f, 1.0f));

    // The name is the stored form: reading it back gives the shape and the built sizes.
    EXPECT_FALSE(made->isOptimized());
    // Eight fields: the shape's word, six sizes and the fillet flag, which is 0 for a plain body.
    const QStringList fields = QString::fromStdString(body->getName()).split('_');
    ASSERT_EQ(fields.size(), 8);
    // The stored words do not match the enumerators one to one: the tests below expect TRAPEZIUM
    // for RectangleShape and RECTANGLE for TrapeziumShape. Names are part of the saved form, so
    // the table must be used and not the enumerator's spelling.
    EXPECT_EQ(fields.first(), attachmentShapeNames[static_cast<std::size_t>(shape)]);
    EXPECT_EQ(fields.last(), "0");
    const osg::ref_ptr<OSGAttachmentModel> reread = new OSGAttachmentModel(s_tooth.get(), fields);
    EXPECT_EQ(reread->shapeCode(), shape);
    const AttachmentModelPar& built = made->parameters();
    const AttachmentModelPar& read = reread->parameters();
    // The name keeps two decimals, so a size read back may be off by up to half of 0.01; the extra
    // 1e-9 covers rounding when it is exactly half.
    for (const auto& [a, b] :
         { std::pair(read.halfLength, built.halfLength),
           std::pair(read.halfLength2, built.halfLength2),
           std::pair(read.halfWidth, built.halfWidth), std::pair(read.depth, built.depth),
           std::pair(read.verSplit, built.verSplit) })
      EXPECT_NEAR(a, b, 0.005 + 1e-9);
    // The ellipse's defaults fit this crown without shrinking, so its full name can be given
    // literally.
    if (shape == EllipseShape) {
      EXPECT_EQ(body->getName(), "ELLIPSOID_1.50_1.50_1.00_1.50_0.50_0.50_0");
    }
  }
}

TEST_F(CrownAttachment, AFailedBuildChangesNothing)
{
  AttachmentModelPar par;
  const osg::ref_ptr<OSGAttachmentModel> ellipse = attachment(EllipseShape, &par);
  ASSERT_TRUE(ellipse->rebuild(par, s_placement, false, false));
  // Holding the old body keeps its address from being reused, so the pointer comparison below
  // really proves that the node was not replaced.
  const osg::ref_ptr<osg::Node> body = ellipse->getChild(0);
  const std::string name = body->getName();

  struct Case
  {
    const char* what;
    AttachmentModelPar par;
    osg::Matrixd placement;
    bool optimise;
  };
  // Two requests have sizes an ellipse refuses, a width larger than its length and a negative one;
  // the third has valid sizes but a placement 50 mm away from the tooth.
  const Case cases[] = {
    { "wider than long", sizes(1.5, 1.5, 2.0, 1.5), s_placement, false },
    { "negative width", sizes(1.5, 1.5, -1.0, 1.5), s_placement, false },
    { "off the tooth", par, s_placement * osg::Matrixd::translate(50, 0, 0), false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // After each refusal the node, its name, the parameters and the fillet flag must be those of
    // the first build, so the cases can share one attachment.
    EXPECT_FALSE(ellipse->rebuild(c.par, c.placement, false, c.optimise));
    EXPECT_EQ(ellipse->getNumChildren(), 1u);
    EXPECT_EQ(ellipse->getChild(0), body.get());
    EXPECT_EQ(body->getName(), name);
    expectSameParameters(ellipse->parameters(), par);
    EXPECT_FALSE(ellipse->isOptimized());
  }
}

TEST_F(CrownAttachment, FilletingRoundsTheKeptBodyAndAPlainBuildUndoesIt)
{
  for (int shape : { EllipseShape, RectangleShape }) {
    SCOPED_TRACE(shape);
    AttachmentModelPar par;
    const osg::ref_ptr<OSGAttachmentModel> made = attachment(shape, &par);
    ASSERT_TRUE(made->rebuild(par, s_placement, false, false));
    // A copy, to be compared with the parameters after the fillet and used again for the plain
    // build.
    const AttachmentModelPar built = made->parameters();
    const std::string plainName = made->getChild(0)->getName();
    const unsigned int plainFaces = faceCount(*made);

    // The sizes passed to a fillet are not used while a kept body exists.
    ASSERT_TRUE(made->rebuild(sizes(0.5, 0.5, 0.5, 0.5), s_placement, false, true));
    // The stored sizes must still be the built ones and not the 0.5 values just passed, which
    // shows that the fillet worked on the kept body.
    EXPECT_TRUE(made->isOptimized());
    expectSameParameters(made->parameters(), built);
    const std::string filletedName = made->getChild(0)->getName();
    // Only the flag at the end of the name changes, from 0 to 1.
    EXPECT_EQ(filletedName, plainName.substr(0, plainName.size() - 1) + "1");

    // Rounded edges add faces, and every face is meshed apart.
    EXPECT_GT(faceCount(*made), plainFaces);

    // A plain build from the same sizes must give the same name again, with the flag back at 0.
    ASSERT_TRUE(made->rebuild(built, s_placement, false, false));
    EXPECT_FALSE(made->isOptimized());
    EXPECT_EQ(made->getChild(0)->getName(), plainName);
  }
}

TEST_F(CrownAttachment, FilletingALoadedAttachmentBuildsItsBodyFirst)
{
  // Constructed from a stored name, an attachment knows its shape and sizes but has no body to
  // fillet yet.
  const QStringList fields = QString("ELLIPSOID_1.50_1.50_1.00_1.50_0.50_0.50_0").split('_');

  const osg::ref_ptr<OSGAttachmentModel> misplaced = new OSGAttachmentModel(s_tooth.get(), fields);
  const osg::Matrixd away = s_placement * osg::Matrixd::translate(50, 0, 0);
  // The plain body needed first cannot be built off the tooth, so the fillet fails as a whole and
  // leaves neither a node nor a set flag.
  EXPECT_FALSE(misplaced->rebuild(misplaced->parameters(), away, false, true));
  EXPECT_FALSE(misplaced->isOptimized());
  EXPECT_EQ(misplaced->getNumChildren(), 0u);

  const osg::ref_ptr<OSGAttachmentModel> loaded = new OSGAttachmentModel(s_tooth.get(), fields);
  // A single call builds the plain body and rounds it; the sizes in the name stay and only the
  // flag becomes 1.
  ASSERT_TRUE(loaded->rebuild(loaded->parameters(), s_placement, false, true));
  EXPECT_TRUE(loaded->isOptimized());
  EXPECT_EQ(loaded->getChild(0)->getName(), "ELLIPSOID_1.50_1.50_1.00_1.50_0.50_0.50_1");
}

TEST_F(CrownAttachment, RebuildKeepsTheColourOfTheBodyNode)
{
  AttachmentModelPar par;
  const osg::ref_ptr<OSGAttachmentModel> made = attachment(RectangleShape, &par);
  ASSERT_TRUE(made->rebuild(par, s_placement, false, false));
  // Keeps the replaced node and its material alive for the comparisons after the rebuild.
  const osg::ref_ptr<osg::Node> old = made->getChild(0);
  const osg::Vec4 failureRed(0.8f, 0.0f, 0.0f, 1.0f);
  // The colour is set on the body node, which rebuild replaces, so it is lost unless rebuild
  // carries it over.
  geometry::setMaterialColor(old->getOrCreateStateSet(), 0.8, 0.0, 0.0, 1.0);
  const auto* oldMaterial = static_cast<const osg::Material*>(
    old->getStateSet()->getAttribute(osg::StateAttribute::MATERIAL));

  // A slightly narrower body is requested so that the second build differs from the first.
  par.halfWidth *= 0.9;
  ASSERT_TRUE(made->rebuild(par, s_placement, false, false));
  ASSERT_EQ(made->getNumChildren(), 1u);
  const osg::StateSet* state = made->getChild(0)->getStateSet();
  ASSERT_NE(made->getChild(0), old.get());
  const auto* material =
    dynamic_cast<const osg::Material*>(state->getAttribute(osg::StateAttribute::MATERIAL));
  ASSERT_NE(material, nullptr);
  // The colour must be carried over in a material of its own: if the two nodes shared one,
  // recolouring either would change both.
  EXPECT_NE(material, oldMaterial);
  // Diffuse is checked on the front and ambient on the back, so both sides and both components are
  // covered.
  EXPECT_EQ(material->getDiffuse(osg::Material::FRONT), failureRed);
  EXPECT_EQ(material->getAmbient(osg::Material::BACK), failureRed);
  // The other drawing state of a built body has to be there beside the colour.
  EXPECT_EQ(state->getMode(GL_DEPTH_TEST), osg::StateAttribute::ON);
  EXPECT_NE(state->getAttribute(osg::StateAttribute::LIGHTMODEL), nullptr);
}

TEST_F(CrownAttachment, ACopyKeepsTheAttachmentButNotItsNameOrKernelBody)
{
  AttachmentModelPar par;
  const osg::ref_ptr<OSGAttachmentModel> original = attachment(TrapeziumShape, &par);
  ASSERT_TRUE(original->rebuild(par, s_placement, true, false));
  // The fillet makes isOptimized() true on the original, so the copy's flag is tested with a value
  // other than that of a plain build.
  ASSERT_TRUE(original->rebuild(par, s_placement, false, true));
  // Name and mask are set away from the values expected in the copy; only then do the empty name
  // and the mask 1 show that they are not taken over.
  original->setName("teeth_UR1_attach1");
  original->setNodeMask(0);

  const osg::ref_ptr<OSGAttachmentModel> copy = new OSGAttachmentModel(*original);
  EXPECT_EQ(copy->getName(), "");
  EXPECT_EQ(copy->getNodeMask(), 1u);
  EXPECT_EQ(copy->getMatrix(), original->getMatrix());
  EXPECT_EQ(copy->shapeCode(), TrapeziumShape);
  EXPECT_EQ(copy->typeName(), "RECTANGLE");
  EXPECT_EQ(copy->ownerTooth(), s_tooth.get());
  EXPECT_TRUE(copy->isOptimized());
  expectSameParameters(copy->parameters(), original->parameters());
  ASSERT_EQ(copy->getNumChildren(), 1u);
  // The body and its geode must both be separate nodes, so that rebuilding or recolouring the copy
  // leaves the original alone.
  EXPECT_NE(copy->getChild(0), original->getChild(0));
  EXPECT_EQ(copy->getChild(0)->getName(), original->getChild(0)->getName());
  EXPECT_NE(copy->getChild(0)->asGroup()->getChild(0),
            original->getChild(0)->asGroup()->getChild(0));

  // Without a kernel body the copy's fillet is built from the sizes it is given.
  ASSERT_TRUE(copy->rebuild(sizes(0.8, 0.6, 0.8, 1.0), s_placement, false, true));
  // A different radius shows that the given sizes were used, in contrast to an attachment with a
  // kept body, whose fillet ignores them.
  EXPECT_NE(copy->getChild(0)->getBound().radius(), original->getChild(0)->getBound().radius());

  // As a scene node it stays a plain matrix transform: clones lose the attachment's type.
  const osg::ref_ptr<osg::Object> clone = original->clone(osg::CopyOp::DEEP_COPY_ALL);
  EXPECT_STREQ(clone->className(), "MatrixTransform");
  EXPECT_EQ(dynamic_cast<OSGAttachmentModel*>(clone.get()), nullptr);
}

// On a cylinder of radius 5 a body of half length a dips 5 - √(25 - a²) at its ends: more than
// its depth of 1 beyond a = 3, so it only fits once the outline has shrunk below that.
TEST(AttachmentShrink, ShrinksToTheFirstSizeThatFits)
{
  // stored is the half length expected after shrinking; it and name are not used when built is
  // false.
  struct Case
  {
    double requested;
    bool allowShrink;
    bool built;
    double stored;
    const char* name;
  };
  // At 3.5 the dip is 1.43, and at 0.8 of that, 2.8, it is 0.86, which fits. At 4.0 the dip is 2;
  // 3.2 still dips 1.16, so the next scale, 0.56, gives 2.24 with a dip of 0.53. For 5.8 even 0.56
  // leaves 3.25 with a dip of 1.20, and the build is expected to fail.
  const Case cases[] = {
    { 2.5, false, true, 2.5, "TRAPEZIUM_2.50_2.50_1.00_1.00_0.50_0.50_0" },
    { 3.5, true, true, 3.5 * 0.8, "TRAPEZIUM_2.80_2.80_0.80_1.00_0.50_0.50_0" },
    { 4.0, true, true, 4.0 * 0.56, "TRAPEZIUM_2.24_2.24_0.56_1.00_0.50_0.50_0" },
    { 4.0, false, false, 0.0, "" },
    { 5.8, true, false, 0.0, "" },
  };
  const osg::ref_ptr<osg::MatrixTransform> tooth = cylinderTooth(5.0);
  // Puts the attachment on the cylinder's highest line, where the dip is the same towards both
  // ends.
  const osg::Matrixd onTop = osg::Matrixd::translate(0, 0, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.requested) + (c.allowShrink ? " shrinking" : ""));
    const osg::ref_ptr<OSGAttachmentModel> rectangle =
      new OSGAttachmentModel(tooth, RectangleShape);
    const AttachmentModelPar par = sizes(c.requested, c.requested, 1.0, 1.0);
    ASSERT_EQ(rectangle->rebuild(par, onTop, c.allowShrink, false), c.built);
    // A failed first build must leave the attachment without any body node.
    if (!c.built) {
      EXPECT_EQ(rectangle->getNumChildren(), 0u);
      continue;
    }
    // The requested half width is 1, so after shrinking it equals the scale itself: 2.24 / 4.0 =
    // 0.56. Depth is expected unscaled and the splits stay at 0.5.
    const double scale = c.stored / c.requested;
    expectSameParameters(rectangle->parameters(), sizes(c.stored, c.stored, scale, par.depth));
    EXPECT_EQ(rectangle->getChild(0)->getName(), c.name);
  }
}

namespace {

// A stored body as a case file may hold it: a group with one geode whose box mesh (|x| ≤ 1.5,
// |y| ≤ 1, 0 ≤ z ≤ 1) shares its eight corners between the faces and carries `normals`.
osg::ref_ptr<osg::Group> storedBoxBody(osg::Array* normals)
{
  osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
  // The bits of i choose the side on each axis: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
  // therefore (1.5, -1, 1).
  for (int i = 0; i < 8; ++i)
    corners->push_back(osg::Vec3((i & 1) ? 1.5f : -1.5f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1 : 0));
  // Two triangles for each of the six sides, wound so that their normals point outwards: 0, 2, 1
  // gives (0, 2, 0) × (3, 0, 0), which points to -z, out of the bottom.
  const GLuint faces[] = { 0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                           2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5 };
  osg::ref_ptr<osg::Geometry> mesh = new osg::Geometry;
  mesh->setVertexArray(corners);
  mesh->addPrimitiveSet(
    new osg::DrawElementsUInt(GL_TRIANGLES, static_cast<unsigned int>(std::size(faces)), faces));
  // A null argument leaves the mesh without a normal array; otherwise the binding set in the array
  // itself applies.
  if (normals)
    mesh->setNormalArray(normals);
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(mesh);
  osg::ref_ptr<osg::Group> body = new osg::Group;
  body->setName("TRAPEZIUM_1.50_1.50_1.00_1.00_0.50_0.50_1");
  body->addChild(geode);
  return body;
}

// Receives the three vertex indices of each triangle from osg::TriangleIndexFunctor, whatever kind
// of primitive set the mesh uses after lighting.
struct CornerIndices
{
  std::vector<unsigned int> indices;
  void operator()(unsigned int a, unsigned int b, unsigned int c)
  {
    indices.insert(indices.end(), { a, b, c });
  }
};

// All normals point to +z, which is right only for the box's top, so leftovers of them on the
// other sides are easy to tell from computed ones.
osg::ref_ptr<osg::Vec3Array> upNormals(unsigned int count, osg::Array::Binding binding)
{
  osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array(binding, count);
  std::fill(normals->begin(), normals->end(), osg::Vec3(0, 0, 1));
  return normals;
}

} // namespace

// A body read from a case file of another installation may come without normals (or with one
// for the whole mesh): it would draw flat and black from below. It is lit like a built body.
TEST(AttachmentStoredBody, IsLitWithSharpOutwardNormalsWhereItHasNone)
{
  // These references keep the arrays alive while the table below holds plain pointers to them.
  const osg::ref_ptr<osg::Vec3Array> overall = upNormals(1, osg::Array::BIND_OVERALL);
  // Three normals for eight vertices: the binding says per vertex, but the count does not match
  // and the array cannot be used as it is.
  const osg::ref_ptr<osg::Vec3Array> tooFew = upNormals(3, osg::Array::BIND_PER_VERTEX);
  const std::pair<const char*, osg::Array*> cases[] = { { "none", nullptr },
                                                        { "one for all", overall.get() },
                                                        { "too few", tooFew.get() } };
  for (const auto& [what, normals] : cases) {
    SCOPED_TRACE(what);
    const osg::ref_ptr<osg::Group> body = storedBoxBody(normals);
    OSGAttachmentModel::lightStoredBody(*body);
    const auto* light = dynamic_cast<const osg::LightModel*>(
      body->getStateSet()->getAttribute(osg::StateAttribute::LIGHTMODEL));
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->getTwoSided());

    const osg::Geometry* mesh = body->getChild(0)->asGeode()->getDrawable(0)->asGeometry();
    const auto* vertices = dynamic_cast<const osg::Vec3Array*>(mesh->getVertexArray());
    const auto* lit = dynamic_cast<const osg::Vec3Array*>(mesh->getNormalArray());
    ASSERT_NE(lit, nullptr);
    // Binding and count together guarantee that a vertex index is also a valid normal index, which
    // the loop below relies on.
    ASSERT_EQ(lit->getBinding(), osg::Array::BIND_PER_VERTEX);
    ASSERT_EQ(lit->size(), vertices->size());
    // Every corner of every triangle has the normal of the box face it lies in (sharp at the
    // box's edges), pointing out of the box.
    osg::TriangleIndexFunctor<CornerIndices> corners;
    mesh->accept(corners);
    // Twelve triangles with three corners each: lighting may split vertices but must neither lose
    // nor add triangles.
    ASSERT_EQ(corners.indices.size(), 36u);
    // The middle of the box, as z runs from 0 to 1. The box is convex, so a normal is outward
    // exactly when it points away from this point.
    const osg::Vec3 centre(0, 0, 0.5f);
    for (std::size_t t = 0; t < corners.indices.size(); t += 3) {
      const osg::Vec3& a = (*vertices)[corners.indices[t]];
      // The cross product of two edges gives the normal that follows from the winding, computed
      // independently of the stored normals.
      osg::Vec3 face =
        ((*vertices)[corners.indices[t + 1]] - a) ^ ((*vertices)[corners.indices[t + 2]] - a);
      face.normalize();
      ASSERT_GT(face * (a - centre), 0.0f);
      // Reads the normals through the triangle's indices, so the layout of the split vertices does
      // not matter. Sharp edges do need a split: a corner belongs to three sides, and one shared
      // normal could not match all three.
      for (std::size_t k = t; k < t + 3; ++k)
        EXPECT_LT(((*lit)[corners.indices[k]] - face).length(), 1e-4f) << "triangle " << t / 3;
    }
  }

  // Normals stored with the body (as this program saves them) stay as they are.
  const osg::ref_ptr<osg::Vec3Array> stored = upNormals(8, osg::Array::BIND_PER_VERTEX);
  const osg::ref_ptr<osg::Group> saved = storedBoxBody(stored.get());
  OSGAttachmentModel::lightStoredBody(*saved);
  // The same array object must still be attached, which rules out even a recomputation with equal
  // values.
  EXPECT_EQ(saved->getChild(0)->asGeode()->getDrawable(0)->asGeometry()->getNormalArray(),
            stored.get());
  EXPECT_EQ(stored->size(), 8u);
}
