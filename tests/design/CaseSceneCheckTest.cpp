/*
 * Takes a good stored case, damages it one way at a time and pins down how loading reacts. A
 * broken structure, tooth or pose, or a point far outside the case, must make checkCaseScene
 * return a message and loadDesign return false with the model still empty. A gum gap with a
 * missing or non-numeric row, or an attachment name that cannot be parsed, costs only that piece.
 * The last test works one level lower: cut or altered bytes go to readCaseScene, and either no
 * scene or a load that ends without a crash is accepted.
 */
#include "caseScene.h"
#include "designPrompts.h"

#include "design/OSGAttachmentModel.h"
#include "design/checkCaseScene.h"
#include "design/readCaseScene.h"

#include <osg/Geode>
#include <osg/Geometry>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>

// Case files come from outside: a damaged or foreign scene is refused (the model stays empty)
// or its faulty part is left out, and nothing crashes.
namespace {

// Searches direct children only and stops at the first match. Null means either that no child has
// the name or that it is not a MatrixTransform; callers dereference the result at once, so the
// names they ask for must exist in the stored case.
osg::MatrixTransform* toothNamed(osg::Group& root, const std::string& name)
{
  for (unsigned int i = 0; i < root.getNumChildren(); ++i) {
    if (root.getChild(i)->getName() == name)
      return dynamic_cast<osg::MatrixTransform*>(root.getChild(i));
  }
  return nullptr;
}

osg::Group* groupNamed(osg::Group& root, const std::string& name)
{
  for (unsigned int i = 0; i < root.getNumChildren(); ++i) {
    if (root.getChild(i)->getName() == name)
      return root.getChild(i)->asGroup();
  }
  return nullptr;
}

// What a refused load has to leave behind. The upper left quadrant and the upper jaw are checked
// as samples for the other quadrants and the lower jaw.
void expectEmpty(const OSGDesignModel& model)
{
  EXPECT_EQ(model.getNumChildren(), 0u);
  EXPECT_TRUE(model.teeth().empty());
  EXPECT_TRUE(model.quadrantUL().empty());
  EXPECT_EQ(model.upperJaw().gumUpdater, nullptr);
}

} // namespace

TEST(CaseSceneCheck, refusesScenesTheModelCannotHold)
{
  using Damage = std::function<void(osg::Group&)>;
  // Each entry edits the scene in place and must be enough for a refusal on its own, since the
  // loop applies exactly one per scene.
  const std::pair<const char*, Damage> cases[] = {
    { "ten case information entries",
      [](osg::Group& root) {
        std::vector<std::string> info = root.getDescriptions();
        info.resize(10);
        root.setDescriptions(info);
      } },
    { "tooth digit that is no digit",
      [](osg::Group& root) { toothNamed(root, "teeth_UL3")->setName("teeth_ULx"); } },
    { "two quadrant codes in one name",
      [](osg::Group& root) { toothNamed(root, "teeth_UL3")->setName("teeth_UL3_LR"); } },
    { "gap in the numbering",
      [](osg::Group& root) { root.removeChild(toothNamed(root, "teeth_UL3")); } },
    { "empty quadrant",
      [](osg::Group& root) {
        // The whole quadrant goes, all seven of its teeth, so this is not the numbering gap tested
        // above.
        for (int i = 1; i <= 7; ++i)
          root.removeChild(toothNamed(root, "teeth_LR" + std::to_string(i)));
      } },
    { "tooth twice",
      [](osg::Group& root) {
        // The clone keeps its name, so two separate nodes are called teeth_UR2. clone() returns an
        // osg::Object pointer, hence the cast.
        root.addChild(static_cast<osg::Node*>(
          toothNamed(root, "teeth_UR2")->clone(osg::CopyOp::DEEP_COPY_ALL)));
      } },
    { "tooth without mesh",
      [](osg::Group& root) { toothNamed(root, "teeth_LL4")->setChild(0, new osg::Group); } },
    { "mesh with a vertex that is not a number",
      [](osg::Group& root) {
        osg::Geode* geode = toothNamed(root, "teeth_LL4")->getChild(0)->asGeode();
        auto* vertices =
          static_cast<osg::Vec3Array*>(geode->getDrawable(0)->asGeometry()->getVertexArray());
        (*vertices)[5].x() = std::numeric_limits<float>::quiet_NaN();
      } },
    { "matrix that is not finite",
      [](osg::Group& root) {
        osg::Matrixd matrix;
        // OSG keeps the translation in row 3, so this is an infinite y shift on an otherwise plain
        // identity matrix.
        matrix(3, 1) = std::numeric_limits<double>::infinity();
        toothNamed(root, "teeth_UR5")->setMatrix(matrix);
      } },
    { "tooth scaled x1000",
      [](osg::Group& root) {
        // Every number here is finite, so a test for NaN and infinity alone would let this pose
        // through.
        toothNamed(root, "teeth_UR5")->setMatrix(osg::Matrixd::scale(1000.0, 1000.0, 1000.0));
      } },
    { "attachment mirrored",
      [](osg::Group& root) {
        // Child 0 of a tooth is its mesh, child 1 its attachment. The mirroring keeps all lengths
        // and only turns the sign of the determinant, so a check of scale alone would miss it.
        auto* attachment = toothNamed(root, "teeth_UR4")->getChild(1)->asTransform();
        attachment->asMatrixTransform()->preMult(osg::Matrixd::scale(-1.0, 1.0, 1.0));
      } },
    { "mesh vertex flung metres away",
      [](osg::Group& root) {
        osg::Geode* geode = toothNamed(root, "teeth_LL4")->getChild(0)->asGeode();
        auto* vertices =
          static_cast<osg::Vec3Array*>(geode->getDrawable(0)->asGeometry()->getVertexArray());
        (*vertices)[5].y() += 4000.0f;
      } },
    { "gum points flung metres away",
      [](osg::Group& root) {
        osg::Geode* gap = groupNamed(root, "gumpoints_UR1_UR2")->getChild(0)->asGeode();
        // Gum rows hold doubles while tooth meshes hold floats, and static_cast does not check
        // this at run time. A finite but distant gum point refuses the whole scene; a NaN in the
        // next test only loses its gap.
        auto* row =
          static_cast<osg::Vec3dArray*>(gap->getDrawable(2)->asGeometry()->getVertexArray());
        (*row)[1].x() = 1.5e6;
      } },
  };
  for (const auto& [what, damage] : cases) {
    SCOPED_TRACE(what);
    osg::ref_ptr<osg::Group> scene = testcase::caseScene("three-stages");
    ASSERT_NE(scene, nullptr);
    // Shows that the scene is sound beforehand, so the message after the damage comes from that
    // damage.
    ASSERT_TRUE(design::checkCaseScene(scene).isEmpty());
    damage(*scene);
    EXPECT_FALSE(design::checkCaseScene(scene).isEmpty());
    bool modified = false;
    osg::ref_ptr<OSGDesignModel> model = new OSGDesignModel(nullptr, &modified);
    // loadDesign has to refuse by itself and leave nothing half built.
    EXPECT_FALSE(model->loadDesign(scene, true, nullptr));
    expectEmpty(*model);
  }

  EXPECT_FALSE(design::checkCaseScene(nullptr).isEmpty());
  // MatrixTransform derives from osg::Group, so a cast to Group would succeed; the root is refused
  // all the same.
  osg::ref_ptr<osg::MatrixTransform> notAGroup = new osg::MatrixTransform;
  EXPECT_FALSE(design::checkCaseScene(notAGroup).isEmpty());
}

TEST(CaseSceneCheck, leavesOutFaultyGumPointsAndAttachmentNames)
{
  osg::ref_ptr<osg::Group> scene = testcase::caseScene("three-stages");
  ASSERT_NE(scene, nullptr);
  // A gap group with a row missing, and one with a row of non-numbers.
  osg::Geode* gap = groupNamed(*scene, "gumpoints_UR1_UR2")->getChild(0)->asGeode();
  gap->removeDrawables(7);
  osg::Geode* other = groupNamed(*scene, "gumpoints_LL1_LL2")->getChild(0)->asGeode();
  auto* row = static_cast<osg::Vec3dArray*>(other->getDrawable(2)->asGeometry()->getVertexArray());
  (*row)[1].z() = std::numeric_limits<double>::quiet_NaN();
  // Attachment bodies whose names do not read back.
  osg::MatrixTransform* ul3 = toothNamed(*scene, "teeth_UL3");
  // Here the shape word is one that loads elsewhere but the second number is a letter; below, the
  // numbers are good and the shape word is unknown.
  ul3->getChild(1)->asGroup()->getChild(0)->setName("TRAPEZIUM_1.60_x_0.89_1.00_0.50_0.50_0");
  osg::MatrixTransform* ll6 = toothNamed(*scene, "teeth_LL6");
  ll6->getChild(1)->asGroup()->getChild(0)->setName("BLOB_1.60_1.60_0.89_1.00_0.50_0.50_0");

  bool modified = false;
  osg::ref_ptr<OSGDesignModel> model = new OSGDesignModel(nullptr, &modified);
  testcase::RecordingPrompts prompts;
  model->setPrompts(&prompts);
  ASSERT_TRUE(model->loadDesign(scene, true, nullptr));
  EXPECT_EQ(model->teeth().size(), 28u);
  // Both groups left out are told once, the pieces are not built and nothing else is missing.
  EXPECT_EQ(prompts.texts, QStringList(QStringLiteral(
                             "病例文件中部分牙龈数据无效，2处牙龈无法生成，牙龈显示可能不完整")));
  // Four pieces short in each jaw: the gaps' front, back, top and bottom pieces.
  EXPECT_EQ(model->upperJaw().surface->getNumChildren(), 52u);
  // The export test counts 56 upper pieces for a complete gum, and 56 - 4 = 52.
  EXPECT_EQ(model->lowerJaw().surface->getNumChildren(), 52u);
  EXPECT_EQ(model->gumPieceBoundaries().count("gumsurfaceF_UR1_UR2"), 0u);
  // An unreadable name leaves the plain transform in place. UR4, whose name was not touched, shows
  // that attachments are otherwise replaced by an OSGAttachmentModel.
  EXPECT_EQ(dynamic_cast<OSGAttachmentModel*>(ul3->getChild(1)), nullptr);
  EXPECT_EQ(dynamic_cast<OSGAttachmentModel*>(ll6->getChild(1)), nullptr);
  osg::MatrixTransform* ur4 = testcase::toothNamed(*model, "teeth_UR4");
  ASSERT_NE(ur4, nullptr);
  EXPECT_NE(dynamic_cast<OSGAttachmentModel*>(ur4->getChild(1)), nullptr);
}

TEST(CaseSceneCheck, damagedBytesReadAsNothingOrLoadWithoutCrashing)
{
  const QByteArray bytes = testcase::sceneBytes("sample");
  ASSERT_FALSE(bytes.isEmpty());
  EXPECT_EQ(design::readCaseScene(QByteArray()), nullptr);
  EXPECT_EQ(design::readCaseScene(QByteArray("not a scene at all, just text\n")), nullptr);

  std::vector<QByteArray> damaged;
  for (int divisor : { 2, 10, 1000 })
    damaged.push_back(bytes.left(bytes.size() / divisor));
  damaged.push_back(bytes.left(bytes.size() - 16));
  // Flipped bytes near the start, where the node tree and its counts are declared.
  std::mt19937 random(20261217u);
  // The generator's seed is fixed, so these six variants are the same on every run.
  for (int variant = 0; variant < 6; ++variant) {
    QByteArray flipped = bytes;
    for (int k = 0; k < 4; ++k) {
      const int at = static_cast<int>(random() % 4096u);
      // The mask lies between 1 and 255 and is never 0, so each step really changes its byte, for
      // example 0x41 ^ 0x03 = 0x42.
      flipped[at] = static_cast<char>(flipped[at] ^ static_cast<char>(1 + random() % 255u));
    }
    damaged.push_back(flipped);
  }
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    SCOPED_TRACE(i);
    osg::ref_ptr<osg::Node> scene = design::readCaseScene(damaged[i]);
    if (!scene)
      continue;
    bool modified = false;
    osg::ref_ptr<OSGDesignModel> model = new OSGDesignModel(nullptr, &modified);
    // A successful load is not examined further, as a changed byte may sit in data that still
    // makes a valid case.
    if (!model->loadDesign(scene, true, nullptr))
      expectEmpty(*model);
  }
}
