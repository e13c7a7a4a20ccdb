/*
 * Loads stored cases into an OSGDesignModel and checks the node tree, gum pieces, pair detectors
 * and reference values that the load leaves behind. The tests on the sample fixture share one
 * scene and one model and treat them as a read-only baseline: a test that moves a tooth or clears
 * a model loads a scene of its own first. The last group of tests skips loading and passes
 * box-shaped teeth with known gaps to the model's static functions, so the expected depths can be
 * worked out by hand. Helpers turn nodes into names, colours or vertex lists that can be compared
 * as plain values.
 */
#include "caseScene.h"

#include "design/OSGAttachmentModel.h"
#include "design/OSGDesignModel.h"
#include "design/buildStoredGumSurfaces.h"

#include "geometry/FindNodeVisitor.h"
#include "geometry/occt/createGumFillSurface.h"
#include "geometry/occt/makeSurfaceFromBoundaries.h"

#include "geometry/gum/toothCode.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Material>

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Keeps the order of the input list, so a test can check positions as well as membership.
QStringList names(const MatrixTransformList& nodes)
{
  QStringList list;
  for (const osg::ref_ptr<osg::MatrixTransform>& node : nodes)
    list << QString::fromStdString(node->getName());
  return list;
}

// Reads the front-face colour. A node with no state set or no material gives (-1, -1, -1, -1),
// which no real colour equals, so a comparison then fails instead of dereferencing null.
osg::Vec4 diffuseOf(osg::Node* node)
{
  const osg::StateSet* state = node->getStateSet();
  const auto* material =
    state ? dynamic_cast<const osg::Material*>(state->getAttribute(osg::StateAttribute::MATERIAL))
          : nullptr;
  return material ? material->getDiffuse(osg::Material::FRONT) : osg::Vec4(-1, -1, -1, -1);
}

// Whether every mesh below the node has a normal per vertex.
bool hasVertexNormals(osg::Node& node)
{
  FindNodeVisitor finder("Geometry");
  node.accept(finder);
  const FindNodeVisitor::GeometryList& meshes = finder.foundGeometries();
  // The emptiness check comes first because all_of is true for an empty range: a node without
  // meshes must count as lacking normals.
  return !meshes.empty() && std::all_of(meshes.begin(), meshes.end(), [](const auto& mesh) {
    const osg::Array* normals = mesh->getNormalArray();
    // The binding alone is not enough: an array bound per vertex but shorter than the vertex array
    // would leave vertices without a normal, so the element counts must match too.
    return normals && normals->getBinding() == osg::Array::BIND_PER_VERTEX &&
           normals->getNumElements() == mesh->getVertexArray()->getNumElements();
  });
}

// Child order is kept, and the names are copied, so the list stays valid when the group changes
// later.
QStringList pieceNames(const osg::Group& group)
{
  QStringList list;
  for (unsigned int i = 0; i < group.getNumChildren(); ++i)
    list << QString::fromStdString(group.getChild(i)->getName());
  return list;
}

// The sample (untreated, every tooth at the identity) loaded once for the whole suite.
class SampleDesign : public ::testing::Test
{
protected:
  // GoogleTest creates a new fixture object for each test, so the loaded case is held in static
  // members and filled here once. A failed load cannot be reported as a test result from here,
  // hence the null checks in tests that use the model.
  static void SetUpTestSuite()
  {
    scene = testcase::caseScene("sample");
    model = testcase::loadedModel(scene);
  }
  // Drops both references while the suite ends, rather than leaving the scene graph to be
  // destroyed with the other statics at program exit.
  static void TearDownTestSuite()
  {
    model = nullptr;
    scene = nullptr;
  }
  // Shared by the tests of the suite: a change made through either pointer would be seen by the
  // tests that run later.
  static osg::ref_ptr<osg::Group> scene;
  static osg::ref_ptr<OSGDesignModel> model;
};
osg::ref_ptr<osg::Group> SampleDesign::scene;
osg::ref_ptr<OSGDesignModel> SampleDesign::model;

} // namespace

TEST(OSGDesignModel, freshAndClearedModelsAreEmpty)
{
  // Declared before the model, so the flag whose address the model receives is destroyed after it.
  bool modified = false;
  osg::ref_ptr<OSGDesignModel> model = new OSGDesignModel(nullptr, &modified);
  // The first pass checks the state after construction, the second the state after clearDesign,
  // against the same expectations.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(model->getName(), "DESIGNMODEL");
    EXPECT_EQ(model->getNumChildren(), 0u);
    EXPECT_EQ(model->displayMode(), BothJaws);
    EXPECT_FALSE(model->incompleteDentition());
    EXPECT_TRUE(model->upperJaw().jawFrame.isIdentity());
    EXPECT_TRUE(model->lowerJaw().jawFrame.isIdentity());
    EXPECT_EQ(model->upperJaw().gumUpdater, nullptr);
    EXPECT_EQ(model->lowerJaw().gumUpdater, nullptr);
    EXPECT_EQ(model->upperJaw().surface->getName(), "upperSurface");
    model->clearDesign(); // clearing an empty model changes nothing
  }
  // Both tables read the same from either end, so an edit to one side of the arch needs the same
  // edit on the other. The comparison is exact.
  const std::array<double, 12> upper = { 0, -3, -2, -3, 9, 15, 15, 9, -3, -2, -3, 0 };
  const std::array<double, 12> lower = { 0, -4, -3, -6, -5, -5, -5, -5, -6, -3, -4, 0 };
  EXPECT_EQ(OSGDesignModel::upperAngleTable, upper);
  EXPECT_EQ(OSGDesignModel::lowerAngleTable, lower);
}

TEST_F(SampleDesign, loadsTeethGumsAndReferencesOfTheSample)
{
  ASSERT_NE(model, nullptr);
  // Children in order: the specular effect with the teeth, then both gum groups.
  ASSERT_EQ(model->getNumChildren(), 3u);
  // Children are compared as pointers: the nodes in the tree must be the very objects that the
  // accessors return, not copies with the same content.
  EXPECT_EQ(model->getChild(0), model->specularEffect());
  EXPECT_EQ(model->getChild(1), model->upperJaw().surface.get());
  EXPECT_EQ(model->getChild(2), model->lowerJaw().surface.get());
  EXPECT_EQ(model->specularEffect()->getNumChildren(), 28u);

  // Four quadrants of seven teeth make the 28 children above. Each map starts at key 1, the tooth
  // next to the midline, so iterating one walks away from the midline.
  for (const QuadrantMap* quadrant :
       { &model->quadrantUL(), &model->quadrantUR(), &model->quadrantLL(), &model->quadrantLR() }) {
    ASSERT_EQ(quadrant->size(), 7u);
    EXPECT_EQ(quadrant->begin()->first, 1);
  }
  // The list runs UL7 to UL1, UR1 to UR7, then LL7 to LL1 and LR1 to LR7. Index 6 is therefore the
  // last left tooth, 7 the first right one and 14 the start of the lower jaw.
  const QStringList teeth = names(model->teeth());
  ASSERT_EQ(teeth.size(), 28);
  EXPECT_EQ(teeth.first(), "teeth_UL7");
  EXPECT_EQ(teeth.at(6), "teeth_UL1");
  EXPECT_EQ(teeth.at(7), "teeth_UR1");
  EXPECT_EQ(teeth.at(14), "teeth_LL7");
  EXPECT_EQ(teeth.last(), "teeth_LR7");
  EXPECT_FALSE(model->incompleteDentition());

  // Border sets: upper UL7 … UL1, UR1 … UR7; lower LR7 … LR1, LL1 … LL7.
  ASSERT_EQ(model->upperJaw().borderSets.size(), 14u);
  ASSERT_EQ(model->lowerJaw().borderSets.size(), 14u);
  EXPECT_EQ(model->upperJaw().borderSets.front()->code, "UL7");
  EXPECT_EQ(model->upperJaw().borderSets.back()->code, "UR7");
  EXPECT_EQ(model->lowerJaw().borderSets.front()->code, "LR7");
  EXPECT_EQ(model->lowerJaw().borderSets.back()->code, "LL7");
  EXPECT_TRUE(model->upperJaw().gumUpdater->isValid());
  EXPECT_TRUE(model->lowerJaw().gumUpdater->isValid());

  // Per jaw 13 gaps (front, back, top, bottom) and two ends (edge, fill): 56 pieces; the map
  // keeps front, back, top and the edges.
  EXPECT_EQ(model->upperJaw().surface->getNumChildren(), 56u);
  EXPECT_EQ(model->lowerJaw().surface->getNumChildren(), 56u);
  EXPECT_EQ(model->gumPieceBoundaries().size(), 2u * (13u * 3u + 2u));
  const QStringList upperPieces = pieceNames(*model->upperJaw().surface);
  const QStringList lowerPieces = pieceNames(*model->lowerJaw().surface);
  // The Begin and End labels follow the border sets: the upper jaw begins at UL7 and ends at UR7,
  // the lower begins at LR7 and ends at LL7.
  EXPECT_TRUE(upperPieces.contains("gumsurfaceFill_EndUR7"));
  EXPECT_TRUE(upperPieces.contains("gumsurfaceFill_BeginUL7"));
  EXPECT_TRUE(lowerPieces.contains("gumsurfaceFill_EndLL7"));
  EXPECT_TRUE(lowerPieces.contains("gumsurfaceFill_BeginLR7"));
  EXPECT_TRUE(upperPieces.contains("gumsurfaceC_B_UL1_UR1"));
  EXPECT_EQ(model->backupGumGroups().size(), 30u);

  // Widths of the sample: upper anterior 2 × (8.5 + 6.5 + 7.5), lower 2 × (5.0 + 5.5 + 7.0).
  ASSERT_EQ(model->archReferenceValues().size(), 6u);
  EXPECT_NEAR(model->archReferenceValues()[0], 45.0, 1e-9);
  EXPECT_NEAR(model->archReferenceValues()[3], 35.0, 1e-9);
  EXPECT_GT(model->archReferenceValues()[2], 0.0);
  // Fourteen teeth in a row have thirteen neighbouring pairs, so each list held per pair has 13
  // entries and each list held per tooth has 14.
  for (const JawDesign* jaw : { &model->upperJaw(), &model->lowerJaw() }) {
    EXPECT_EQ(jaw->pairDetectors.size(), 13u);
    EXPECT_EQ(jaw->referenceOverlaps.size(), 13u);
    // The synthetic crowns only touch at their contact areas (stored reference overlaps 0.00):
    // what the detectors measure there stays well below a stripping step.
    ASSERT_EQ(jaw->strippingValues.size(), 13u);
    for (double value : jaw->strippingValues) {
      EXPECT_GE(value, 0.0);
      EXPECT_LT(value, 0.1);
    }
    EXPECT_EQ(jaw->archPoints->size(), 14u);
    EXPECT_GT(jaw->archCurve->size(), 100u);
    EXPECT_FALSE(jaw->jawFrame.isIdentity());
    // Projection flattens the points onto the horizontal plane at the jaw's reference height. Y is
    // the vertical axis here, and the comparison has no tolerance.
    for (const osg::Vec3d& point : *jaw->projectedPoints)
      EXPECT_EQ(point.y(), jaw->referenceHeight);
  }
  // The upper jaw lies above the lower one; the arch runs from UR7 (+X) to UL7.
  EXPECT_GT(model->upperJaw().referenceHeight, model->lowerJaw().referenceHeight);
  EXPECT_GT(model->upperJaw().archPoints->front().x(), model->upperJaw().archPoints->back().x());

  // Case information, colours and the real-time gum switch.
  EXPECT_EQ(model->getDescriptions(), scene->getDescriptions());
  // Child 0 of a tooth is its own mesh; attachments, where present, follow from index 1.
  const osg::Vec4 tooth = diffuseOf(model->teeth().front()->getChild(0));
  EXPECT_NEAR(tooth.r(), 0.94f, 1e-6);
  EXPECT_NEAR(tooth.b(), 0.82f, 1e-6);
  // The sample was loaded with the helper's default second argument, which turns the gum on: mask
  // 1 goes with realTimeGum() true, mask 0 with false.
  EXPECT_EQ(model->upperJaw().surface->getNodeMask(), 1u);
  EXPECT_TRUE(model->realTimeGum());
}

// A tooth also left in the file's group has two paths to the root: a dragger then takes the
// file's path for the tooth's frame and the library logs that it did.
TEST_F(SampleDesign, everyToothHasOnePathToTheRootThroughTheModel)
{
  ASSERT_NE(model, nullptr);
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : model->teeth()) {
    SCOPED_TRACE(tooth->getName());
    // Stops the test here if a tooth has no parent, because getParent(0) below needs one.
    ASSERT_EQ(tooth->getNumParents(), 1u);
    EXPECT_EQ(tooth->getParent(0), model->specularEffect());
    // The parent check covers one level; the path count covers the whole way up. A second parent
    // on the effect or on the model would also double the number of paths.
    EXPECT_EQ(tooth->getParentalNodePaths().size(), 1u);
  }
}

TEST_F(SampleDesign, clearingEmptiesTheModelButKeepsTheGumSwitch)
{
  // Clearing would empty the shared fixture for the tests after this one, so a separate scene is
  // loaded. The false argument turns the gum off, a setting that can be told apart from the
  // default once the model is cleared.
  osg::ref_ptr<osg::Group> copy = testcase::caseScene("sample");
  osg::ref_ptr<OSGDesignModel> other = testcase::loadedModel(copy, false);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->upperJaw().surface->getNodeMask(), 0u);
  // This reference keeps the tooth alive through clearDesign, so its parent count can still be
  // read afterwards.
  const osg::ref_ptr<osg::MatrixTransform> tooth = other->teeth().front();
  other->clearDesign();
  EXPECT_EQ(other->getNumChildren(), 0u);
  EXPECT_EQ(tooth->getNumParents(), 0u); // the model was its one group
  EXPECT_TRUE(other->teeth().empty());
  EXPECT_TRUE(other->quadrantUL().empty());
  EXPECT_TRUE(other->gumPieceBoundaries().empty());
  EXPECT_EQ(other->upperJaw().surface->getNumChildren(), 0u);
  EXPECT_EQ(other->upperJaw().gumUpdater, nullptr);
  EXPECT_TRUE(other->upperJaw().pairDetectors.empty());
  EXPECT_TRUE(other->lowerJaw().borderSets.empty());
  EXPECT_FALSE(other->realTimeGum());
}

TEST_F(SampleDesign, onlyAJawWithAMovedToothGetsItsGumRecomputed)
{
  // Looks a piece up by name rather than by index and copies its vertices out, so the result no
  // longer depends on the node. A missing piece records a failure and gives an empty list, and the
  // test goes on.
  const auto vertices = [](const OSGDesignModel& design, const JawDesign& jaw, const char* name) {
    for (unsigned int i = 0; i < jaw.surface->getNumChildren(); ++i) {
      if (jaw.surface->getChild(i)->getName() == name) {
        const osg::Geode* piece = jaw.surface->getChild(i)->asGeode();
        const auto* array =
          static_cast<const osg::Vec3Array*>(piece->getDrawable(0)->asGeometry()->getVertexArray());
        return std::vector<osg::Vec3>(array->begin(), array->end());
      }
    }
    ADD_FAILURE() << "no piece " << name << " in " << design.getName();
    return std::vector<osg::Vec3>();
  };
  osg::ref_ptr<osg::Group> moved = testcase::caseScene("sample");
  // The tooth is moved in the scene before the model is loaded from it, so the load itself has to
  // notice the new pose. Teeth of the sample stand at the identity, so setMatrix shifts UL1 by
  // exactly 0.5 along Z.
  for (unsigned int i = 0; i < moved->getNumChildren(); ++i) {
    if (moved->getChild(i)->getName() == "teeth_UL1")
      static_cast<osg::MatrixTransform*>(moved->getChild(i))
        ->setMatrix(osg::Matrixd::translate(0.0, 0.0, 0.5));
  }
  osg::ref_ptr<OSGDesignModel> other = testcase::loadedModel(moved);
  ASSERT_NE(other, nullptr);
  // The piece between UL2 and UL1 borders the moved tooth, so its vertices must differ from the
  // baseline.
  EXPECT_NE(vertices(*other, other->upperJaw(), "gumsurfaceF_UL2_UL1"),
            vertices(*model, model->upperJaw(), "gumsurfaceF_UL2_UL1"));
  // No lower tooth moved, so this piece must match the baseline to the last bit. Even a tiny
  // rounding change would show that the lower gum was recomputed.
  EXPECT_EQ(vertices(*other, other->lowerJaw(), "gumsurfaceF_LR2_LR1"),
            vertices(*model, model->lowerJaw(), "gumsurfaceF_LR2_LR1"));
  EXPECT_EQ(other->upperJaw().surface->getNumChildren(), 56u);
}

TEST_F(SampleDesign, gumPiecesSpannedSideBySideEqualPiecesSpannedOneByOne)
{
  // The model spans its pieces on worker threads; each must be what spanning it alone gives,
  // and the surfaces must hold them in the planned order.
  design::GumPieceTargets targets;
  // The targets name the surfaces the loaded model already filled. Planning uses them to tag each
  // piece with its jaw; the comparison below then reads the children of those same surfaces.
  targets.upperSurface = model->upperJaw().surface.get();
  targets.lowerSurface = model->lowerJaw().surface.get();
  // The end codes are the last teeth of the two border sets: UR7 above and LL7 below.
  targets.upperEndCode = QStringLiteral("UR7");
  targets.lowerEndCode = QStringLiteral("LL7");
  FindNodeVisitor groups("Group");
  scene->accept(groups);
  std::vector<design::StoredGumPiece> pieces;
  // Each call adds to the same list, so the order in which the visitor finds the groups becomes
  // the planned order. Groups marked BACKUP are left out, as their pieces are not expected on the
  // surfaces.
  for (const osg::ref_ptr<osg::Group>& group : groups.foundGroups()) {
    const std::string& name = group->getName();
    if (name.find("gumpoints") != std::string::npos && name.find("BACKUP") == std::string::npos)
      design::planStoredGumPieces(group.get(), targets, pieces);
  }
  const auto verticesOf = [](const osg::Node* node) {
    const auto* array = static_cast<const osg::Vec3Array*>(
      node->asGeode()->getDrawable(0)->asGeometry()->getVertexArray());
    return std::vector<osg::Vec3>(array->begin(), array->end());
  };
  for (osg::Group* surface : { targets.upperSurface, targets.lowerSurface }) {
    unsigned int child = 0;
    // The list mixes both jaws. The child index advances only for pieces of the current surface,
    // so the n-th planned piece of a jaw is compared with its n-th child.
    for (const design::StoredGumPiece& piece : pieces) {
      if (piece.surface != surface)
        continue;
      ASSERT_LT(child, surface->getNumChildren());
      const osg::Node* built = surface->getChild(child++);
      ASSERT_EQ(built->getName(), piece.name.toStdString());
      // Spans the piece again on the test's own thread from the same boundaries and with the grid
      // named for the design. Another grid would give other vertices, and the exact comparison
      // below would fail.
      const osg::ref_ptr<osg::Geode> alone = geometry::createGumFillSurface(
        geometry::makeSurfaceFromBoundaries(piece.boundaries), piece.name, geometry::designGumGrid);
      ASSERT_NE(alone, nullptr) << built->getName();
      EXPECT_EQ(verticesOf(built), verticesOf(alone.get())) << built->getName();
    }
    // The loop catches a missing or misplaced piece; this catches children left over after the
    // last planned one.
    EXPECT_EQ(child, surface->getNumChildren());
  }
}

TEST(OSGDesignModelLoad, rebuildsAttachmentsAndTheGumOfMovedTeeth)
{
  osg::ref_ptr<osg::Group> scene = testcase::caseScene("three-stages");
  ASSERT_NE(scene, nullptr);
  osg::ref_ptr<OSGDesignModel> model = testcase::loadedModel(scene);
  ASSERT_NE(model, nullptr);

  // Keyed by name so that single attachments can be picked out below. The pointers stay valid
  // because the model keeps the teeth and their children alive.
  std::map<std::string, OSGAttachmentModel*> attachments;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : model->teeth()) {
    // Starts at 1 because child 0 is the tooth's own mesh. Whatever follows must be an attachment
    // model, not the plain node read from the scene.
    for (unsigned int i = 1; i < tooth->getNumChildren(); ++i) {
      auto* attachment = dynamic_cast<OSGAttachmentModel*>(tooth->getChild(i));
      ASSERT_NE(attachment, nullptr) << tooth->getChild(i)->getName();
      EXPECT_EQ(attachment->ownerTooth(), tooth.get());
      // The fixture stores its bodies without normals, as another installation may.
      EXPECT_TRUE(hasVertexNormals(*attachment->getChild(0))) << attachment->getName();
      attachments[attachment->getName()] = attachment;
    }
  }
  ASSERT_EQ(attachments.size(), 5u);
  OSGAttachmentModel* shown = attachments.at("teeth_UL3_attach1");
  // "TRAPEZIUM" is the stored name of the rectangle.
  EXPECT_EQ(shown->shapeCode(), 1);
  EXPECT_EQ(shown->typeName(), "TRAPEZIUM");
  EXPECT_EQ(shown->getNodeMask(), 1u);
  ASSERT_EQ(shown->getNumChildren(), 1u);
  EXPECT_EQ(diffuseOf(shown->getChild(0)), osg::Vec4(1, 1, 1, 1));
  // A hidden attachment is still rebuilt and kept under its tooth; its mask of 0 just takes it out
  // of display.
  EXPECT_EQ(attachments.at("teeth_UR4_attach1")->getNodeMask(), 0u);
  EXPECT_EQ(diffuseOf(attachments.at("teeth_LR5_attach1_unedit_attach2")->getChild(0)),
            osg::Vec4(0.5f, 0.5f, 1.0f, 1.0f));

  // The teeth stand in their last stage, so both gums were recomputed; the pieces were
  // refreshed in place rather than added.
  EXPECT_EQ(model->upperJaw().surface->getNumChildren(), 56u);
  EXPECT_EQ(model->lowerJaw().surface->getNumChildren(), 56u);
}

TEST(OSGDesignModelLoad, aMissingToothMakesTheDentitionIncomplete)
{
  osg::ref_ptr<osg::Group> scene = testcase::caseScene("missing-ur7");
  ASSERT_NE(scene, nullptr);
  osg::ref_ptr<OSGDesignModel> model = testcase::loadedModel(scene);
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(model->incompleteDentition());
  // One tooth fewer also means one pair fewer: 13 upper teeth give 12 detectors and 12 reference
  // overlaps.
  EXPECT_EQ(model->teeth().size(), 27u);
  EXPECT_EQ(model->quadrantUR().size(), 6u);
  EXPECT_EQ(model->upperJaw().pairDetectors.size(), 12u);
  EXPECT_EQ(model->upperJaw().referenceOverlaps.size(), 12u);
  // The upper arch now ends at UR6.
  const QStringList pieces = pieceNames(*model->upperJaw().surface);
  EXPECT_TRUE(pieces.contains("gumsurfaceFill_EndUR6"));
  // 12 gaps × 4 pieces + 2 ends × 2 pieces = 52. The arch still has two ends, so only the four
  // pieces of one gap are gone.
  EXPECT_EQ(model->upperJaw().surface->getNumChildren(), 52u);
}

namespace {

// Builds a box with 2 mm edges around the local origin; its place along X is held in the transform
// alone, so code that ignores the node's matrix would see all boxes on one spot. The corners of
// each face run counter-clockwise seen from outside, and the mesh is 36 unindexed vertices.
osg::ref_ptr<osg::MatrixTransform> boxTooth(const std::string& name, double centreX)
{
  osg::ref_ptr<osg::Geometry> mesh = new osg::Geometry;
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  const osg::Vec3 c[8] = { { -1, -1, -1 }, { 1, -1, -1 }, { 1, 1, -1 }, { -1, 1, -1 },
                           { -1, -1, 1 },  { 1, -1, 1 },  { 1, 1, 1 },  { -1, 1, 1 } };
  const int faces[12][3] = { { 0, 2, 1 }, { 0, 3, 2 }, { 4, 5, 6 }, { 4, 6, 7 },
                             { 0, 1, 5 }, { 0, 5, 4 }, { 1, 2, 6 }, { 1, 6, 5 },
                             { 2, 3, 7 }, { 2, 7, 6 }, { 3, 0, 4 }, { 3, 4, 7 } };
  for (const auto& face : faces)
    for (int i : face)
      vertices->push_back(c[i]);
  mesh->setVertexArray(vertices);
  mesh->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, vertices->size()));
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(mesh);
  osg::ref_ptr<osg::MatrixTransform> tooth =
    new osg::MatrixTransform(osg::Matrixd::translate(centreX, 0, 0));
  tooth->setName(name);
  tooth->addChild(geode);
  return tooth;
}

} // namespace

TEST(OSGDesignModelPairs, strippingIsThePenetrationBeyondTheStoredReference)
{
  // Boxes 2 mm wide along X: UR2/UR1 overlap 0.4 mm, UR1/UL1 0.2 mm, UL1/UL2 stand 0.2 mm apart.
  const auto ur2 = boxTooth("teeth_UR2", 2.6);
  const auto ur1 = boxTooth("teeth_UR1", 1.0);
  const auto ul1 = boxTooth("teeth_UL1", -0.8);
  const auto ul2 = boxTooth("teeth_UL2", -3.0);
  // The keys count outward from the midline on both sides, as in a loaded model. The arch order
  // UR2, UR1, UL1, UL2 therefore takes the right map backwards and the left map forwards.
  const QuadrantMap left = { { 1, ul1.get() }, { 2, ul2.get() } };
  const QuadrantMap right = { { 1, ur1.get() }, { 2, ur2.get() } };

  struct Case
  {
    const char* stored;
    std::vector<double> references;
    std::vector<double> stripping;
  };
  // The stored text has one reference per pair, separated by slashes, in arch order. For
  // "0.10/0.30" the overlaps 0.4, 0.2 and 0 become 0.4 - 0.1 = 0.3, then 0.2 - 0.3, which is held
  // at 0, and 0 for the pair without an entry. In the last case "x" is unreadable and counts as 0,
  // and the fourth entry has no pair and is ignored.
  const Case cases[] = {
    { "", { 0, 0, 0 }, { 0.4, 0.2, 0.0 } },
    { "0.10/0.30", { 0.1, 0.3, 0.0 }, { 0.3, 0.0, 0.0 } },
    { "x/0.05/0.00/9", { 0.0, 0.05, 0.0 }, { 0.4, 0.15, 0.0 } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::vector<std::unique_ptr<OcclusionContactDetector>> detectors;
    std::vector<double> values;
    std::vector<double> references;
    OSGDesignModel::buildArchPointArrays(left, right, detectors, values, references,
                                         QString::fromLatin1(c.stored));
    ASSERT_EQ(detectors.size(), 3u);
    // References are parsed numbers and compared exactly; the values below are measured on meshes
    // and get a tolerance.
    EXPECT_EQ(references, c.references);
    ASSERT_EQ(values.size(), 3u);
    for (std::size_t i = 0; i < values.size(); ++i)
      EXPECT_NEAR(values[i], c.stripping[i], 0.05) << "pair " << i;
  }

  // Pairs run along the arch: the first detector holds UR2 and UR1 and follows UR1 when it moves.
  std::vector<std::unique_ptr<OcclusionContactDetector>> detectors;
  std::vector<double> values;
  std::vector<double> references;
  OSGDesignModel::buildArchPointArrays(left, right, detectors, values, references, QString());
  // The transform replaces the old one rather than adding to it. UR1 moves from X = 1.0 to 0 and
  // now spans -1 to 1, while UR2 starts at 1.6, so the former overlap of 0.4 mm becomes a gap of
  // 0.6 mm and the depth 0.
  detectors[0]->setObjectBTransform(osg::Matrixd::translate(0.0, 0, 0));
  detectors[0]->requery();
  EXPECT_NEAR(detectors[0]->penetrationDepth(), 0.0, 0.05);
}

TEST(OSGDesignModelPairs, jawFrameRunsFromTheMolarsToTheIncisors)
{
  const auto ul1 = boxTooth("teeth_UL1", -1.0);
  const auto ur1 = boxTooth("teeth_UR1", 1.0);
  const auto ul2 = boxTooth("teeth_UL2", -3.0);
  // The 2s are set back to Z = -4 while the 1s stay at 0. The midpoints are then (0, 0, -4) and
  // (0, 0, 0), which makes the expected direction exactly +Z.
  ul2->setMatrix(osg::Matrixd::translate(-3.0, 0, -4.0));
  const auto ur2 = boxTooth("teeth_UR2", 3.0);
  ur2->setMatrix(osg::Matrixd::translate(3.0, 0, -4.0));
  const auto ur3 = boxTooth("teeth_UR3", 5.0);

  osg::Matrixd frame;
  // UR3 has no partner on the left and does not count: two complete pairs give the result 4.
  EXPECT_EQ(OSGDesignModel::computeJawFrame(
              { { 1, ul1.get() }, { 2, ul2.get() } },
              { { 1, ur1.get() }, { 2, ur2.get() }, { 3, ur3.get() } }, frame),
            4);
  // Third row: from the midpoint of the 2s to that of the 1s, +Z.
  EXPECT_NEAR(frame(2, 2), 1.0, 1e-6);
  EXPECT_NEAR(frame(1, 1), -1.0, 1e-6);

  osg::Matrixd untouched;
  // UL1 and UR2 do not form a pair, so nothing is computed: the result is 0 and the caller's
  // matrix keeps its value.
  EXPECT_EQ(OSGDesignModel::computeJawFrame({ { 1, ul1.get() } }, { { 2, ur2.get() } }, untouched),
            0);
  EXPECT_TRUE(untouched.isIdentity());
}
