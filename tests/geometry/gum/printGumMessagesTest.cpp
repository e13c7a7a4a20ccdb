// A printable gum piece travels to a helper process and back as it is: rows and cuts arrive bit
// for bit, the meshes come back drawable for drawable, and bytes cut short or run on are refused.
#include "gumFixtures.h"

#include "geometry/gum/SurfaceArrayUpdate.h"
#include "geometry/gum/createPrintGumSurface.h"
#include "geometry/gum/printGumMessages.h"

#include <osg/Geometry>

#include <gtest/gtest.h>

namespace {

// Gives null for a null array and for one of another element type, so a mesh that came back
// without float vertices or normals stops at the ASSERT below instead of being read through a null
// pointer.
const osg::Vec3Array* vec3Array(const osg::Array* array)
{
  return dynamic_cast<const osg::Vec3Array*>(array);
}

TEST(PrintGumMessages, PiecesTravelAsTheyAreAndDamagedBytesAreRefused)
{
  GumJaw jaw = makeGumJaw(true);
  osg::ref_ptr<osg::Group> group = new osg::Group;
  SurfaceArrayUpdate updater(jaw.sets, group.get(), nullptr);
  updater.setUpdateMode(SurfaceArrayUpdate::ModelOutput);
  updater.setPrintBase(-2.0, 1.0);
  updater.update();
  // The rows belong to the updater, which has to have run and must outlive their use below. at()
  // throws when there is no entry 1, so the test ends here rather than sending an empty request.
  const geometry::BoundaryList& rows = updater.frontPairBoundaries().at(1);
  const std::vector<osg::Vec4f> cuts{ osg::Vec4f(0.1f, 1.0f, 0.0f, 0.3f) };

  const std::string request = geometry::gumPieceRequest(rows, cuts);
  geometry::BoundaryList arrivedRows;
  std::vector<osg::Vec4f> arrivedCuts;
  ASSERT_TRUE(geometry::readGumPieceRequest(request, arrivedRows, arrivedCuts));
  // Compared without tolerance: 0.1f and 0.3f have no exact binary form, so a passage through
  // rounded text would show here.
  EXPECT_EQ(arrivedCuts, cuts);
  ASSERT_EQ(arrivedRows.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(arrivedRows[i]->asVector(), rows[i]->asVector()) << i;

  // Spanned here from the same rows without cuts, so the mesh half of the test does not depend on
  // the request half.
  const osg::ref_ptr<osg::Geode> piece = geometry::createPrintGumSurface(rows, {});
  ASSERT_TRUE(piece && piece->getNumDrawables() > 0);
  const std::optional<std::string> mesh = geometry::gumPieceMesh(*piece);
  ASSERT_TRUE(mesh);
  const osg::ref_ptr<osg::Geode> back = geometry::readGumPieceMesh(*mesh);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->getNumDrawables(), piece->getNumDrawables());
  for (unsigned int i = 0; i < piece->getNumDrawables(); ++i) {
    const osg::Geometry* sent = piece->getDrawable(i)->asGeometry();
    const osg::Geometry* got = back->getDrawable(i)->asGeometry();
    ASSERT_TRUE(sent && got);
    ASSERT_TRUE(vec3Array(got->getVertexArray()) && vec3Array(got->getNormalArray()));
    EXPECT_EQ(vec3Array(got->getVertexArray())->asVector(),
              vec3Array(sent->getVertexArray())->asVector());
    EXPECT_EQ(vec3Array(got->getNormalArray())->asVector(),
              vec3Array(sent->getNormalArray())->asVector());
    // Equal normals under another binding would be assigned to the vertices differently.
    EXPECT_EQ(got->getNormalArray()->getBinding(), sent->getNormalArray()->getBinding());
    EXPECT_EQ(got->getNumPrimitiveSets(), sent->getNumPrimitiveSets());
  }

  // Fresh lists for each try, so what a refused request left behind cannot reach the next one.
  const auto requestReadable = [](const std::string& bytes) {
    geometry::BoundaryList readRows;
    std::vector<osg::Vec4f> readCuts;
    return geometry::readGumPieceRequest(bytes, readRows, readCuts);
  };
  const auto meshReadable = [](const std::string& bytes) {
    return bool(geometry::readGumPieceMesh(bytes));
  };
  for (const bool isRequest : { true, false }) {
    const std::string& bytes = isRequest ? request : *mesh;
    // Of 100 bytes these would be the first 3, 50 and 99, then 101 with a zero byte that
    // std::string counts like any other. That last one is complete at its front and has to be
    // refused for what follows.
    for (const std::string& damaged : { bytes.substr(0, 3), bytes.substr(0, bytes.size() / 2),
                                        bytes.substr(0, bytes.size() - 1), bytes + '\0' })
      EXPECT_FALSE(isRequest ? requestReadable(damaged) : meshReadable(damaged))
        << (isRequest ? "request " : "mesh ") << damaged.size() << " of " << bytes.size();
  }
}

} // namespace
