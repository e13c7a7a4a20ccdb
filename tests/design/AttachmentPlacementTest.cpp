#include "caseScene.h"
#include "designPrompts.h"

#include "design/AttachmentFilletRace.h"
#include "design/AttachmentShape.h"
#include "design/OSGAttachmentModel.h"
#include "design/OSGDesignModel.h"
#include "design/automaticAttachment.h"
#include "geometry/occt/SolidHelperPool.h"
#include "geometry/occt/binaryShape.h"
#include "geometry/occt/filletInHelper.h"
#include "geometry/toothFacePlacement.h"

#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/TriangleFunctor>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <TopoDS_Shape.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

class AttachmentPlacement : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_model = testcase::loadedModel(testcase::caseScene("sample"), false);
    ASSERT_NE(m_model, nullptr);
    // Prompts go to the recorder instead of a dialog, so no test waits for a click.
    m_model->setPrompts(&m_prompts);
  }

  osg::MatrixTransform* tooth(const char* name) const
  {
    return testcase::toothNamed(*m_model, name);
  }

  // The attachment children of a tooth, shown or not.
  static std::vector<OSGAttachmentModel*> attachmentsOf(const osg::MatrixTransform* tooth)
  {
    std::vector<OSGAttachmentModel*> found;
    // Child 0 is the tooth's own mesh, so the search starts at 1; the result keeps child order,
    // with the newest attachment last.
    for (unsigned int i = 1; i < tooth->getNumChildren(); ++i) {
      if (auto* attachment =
            dynamic_cast<OSGAttachmentModel*>(const_cast<osg::Node*>(tooth->getChild(i))))
        found.push_back(attachment);
    }
    return found;
  }

  // Declared before the model, which is given a pointer to it, so that it is destroyed after the
  // model.
  testcase::RecordingPrompts m_prompts;
  osg::ref_ptr<OSGDesignModel> m_model;
};

// Triangles of every geometry below a node, corners by position.
struct TriangleCollector
{
  // A pointer set after construction, because osg::TriangleFunctor default-constructs the functor
  // it derives from.
  std::vector<std::array<osg::Vec3, 3>>* triangles = nullptr;
  void operator()(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c)
  {
    triangles->push_back({ a, b, c });
  }
};

// Walks down depth first and takes corners in each geometry's own coordinates; matrices on the way
// are not applied, which suits comparing bodies with each other.
void collectTriangles(osg::Node* node, std::vector<std::array<osg::Vec3, 3>>& triangles)
{
  if (osg::Geometry* geometry = node->asGeometry()) {
    osg::TriangleFunctor<TriangleCollector> functor;
    functor.triangles = &triangles;
    geometry->accept(functor);
  }
  if (osg::Group* group = node->asGroup()) {
    for (unsigned int i = 0; i < group->getNumChildren(); ++i)
      collectTriangles(group->getChild(i), triangles);
  }
}

// A closed, consistently oriented surface crosses every edge once each way between corners at
// equal positions; outward it then encloses a positive volume.
void expectClosedOutward(osg::Node* body)
{
  std::vector<std::array<osg::Vec3, 3>> triangles;
  collectTriangles(body, triangles);
  ASSERT_FALSE(triangles.empty());
  std::map<std::pair<osg::Vec3, osg::Vec3>, int> directed;
  double sixVolume = 0.0;
  for (const auto& t : triangles) {
    // Triangle a, b, c counts the directed edges a-b, b-c and c-a; the neighbour across an edge
    // must run it the other way.
    for (int k = 0; k < 3; ++k)
      ++directed[{ t[k], t[(k + 1) % 3] }];
    // The product a * (b ^ c) is six times the signed volume of the tetrahedron with the origin.
    // Over a closed surface the sum is six times the enclosed volume, negative when the faces
    // point inward.
    sixVolume += osg::Vec3d(t[0]) * (osg::Vec3d(t[1]) ^ osg::Vec3d(t[2]));
  }
  int unpaired = 0;
  for (const auto& [edge, count] : directed) {
    const auto reverse = directed.find({ edge.second, edge.first });
    // An edge fails when it is a free border without a reverse, or when it is used twice in one
    // direction. Corners match only at equal positions, so even a tiny gap along a seam counts.
    if (count != 1 || reverse == directed.end() || reverse->second != 1)
      ++unpaired;
  }
  EXPECT_EQ(unpaired, 0);
  EXPECT_GT(sixVolume, 0.0);
}

// A stand-in fillet helper in `folder` that crashes as soon as it starts; empty when it cannot be
// written.
QString writeCrashingHelper(const QTemporaryDir& folder)
{
  const QString path = folder.filePath(QStringLiteral("crashes"));
  QFile script(path);
  if (!script.open(QIODevice::WriteOnly))
    return QString();
  // The shell sends the signal to itself, so the process ends by a crash and not with an exit
  // code.
  script.write("#!/bin/sh\nkill -SEGV $$\n");
  script.close();
  // A newly written file is not executable, so the owner's execute right is added. The script goes
  // away with the folder, which must outlive its use.
  script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return path;
}

} // namespace

TEST(AutomaticAttachment, theLargestMovementChoosesShapeAndSizes)
{
  // Kinds 0 and 1 are shifts along x and y, kinds 3 and 5 turns about x and z. No movement at all
  // still gives an ellipse, while small movements on every axis give nothing; 0.4 of shift loses
  // to 5 of turn, and the tie of 0.5 and 0.5 goes to x.
  const struct
  {
    osg::Vec3d shift;
    osg::Vec3d turn;
    int tooth;
    bool any;
    int shape;
    int kind;
  } cases[] = {
    { { 0, 0, 0 }, { 0, 0, 0 }, 4, true, EllipseShape, 0 },
    { { 0.3, 0.3, 0.3 }, { 3, 3, 3 }, 3, false, 0, 0 },
    { { 1, 0, 0 }, { 0, 0, 0 }, 2, true, TrapeziumShape, 0 },
    { { 0, 1, 0 }, { 0, 0, 0 }, 2, true, RectangleShape, 1 },
    { { 0.4, 0, 0 }, { 5, 0, 0 }, 2, true, RectangleShape, 3 },
    { { 0.5, 0.5, 0 }, { 0, 0, 0 }, 2, true, TrapeziumShape, 0 },
    { { 0, 0, 0 }, { 0, 0, 9 }, 6, true, TrapeziumShape, 5 },
  };
  for (const auto& c : cases) {
    const auto choice = design::automaticAttachmentFor(c.shift, c.turn, c.tooth);
    ASSERT_EQ(choice.has_value(), c.any);
    // The optional is empty where any is false, so its fields are read only for the other rows.
    if (c.any) {
      EXPECT_EQ(choice->shapeCode, c.shape);
      EXPECT_EQ(choice->movementKind, c.kind);
    }
  }

  const AttachmentModelPar base{ 2.0, 1.0, 1.5, 1.5, 0.5, 0.5 };
  // adjustForMovement changes its argument in place, so each shape starts from a fresh copy of the
  // base.
  AttachmentModelPar trapezium = base;
  design::adjustForMovement(trapezium, TrapeziumShape, 0);
  EXPECT_DOUBLE_EQ(trapezium.depth, 1.7);
  EXPECT_DOUBLE_EQ(trapezium.halfLength2, 1.125);
  AttachmentModelPar rectangle = base;
  design::adjustForMovement(rectangle, RectangleShape, 1);
  EXPECT_DOUBLE_EQ(rectangle.halfLength, 1.4);
  EXPECT_DOUBLE_EQ(rectangle.halfLength2, 0.7);
  EXPECT_DOUBLE_EQ(rectangle.halfWidth, 1.2);
  AttachmentModelPar ellipse = base;
  design::adjustForMovement(ellipse, EllipseShape, 0);
  EXPECT_DOUBLE_EQ(ellipse.depth, base.depth);
}

TEST_F(AttachmentPlacement, namesTakeTheSmallestNumberNoAttachmentOfTheToothCarries)
{
  osg::MatrixTransform* ur4 = tooth("teeth_UR4");
  ASSERT_TRUE(m_model->addAttachmentToTooth(ur4, EllipseShape, 0, 4));
  ASSERT_TRUE(m_model->addAttachmentToTooth(ur4, EllipseShape, 0, 4));
  EXPECT_EQ(ur4->getChild(1)->getName(), "teeth_UR4_attach1");
  EXPECT_EQ(ur4->getChild(2)->getName(), "teeth_UR4_attach2");

  // Removes number 1 and leaves number 2 as child 1; the new attachment takes the free number 1
  // but is appended as child 2.
  m_model->deleteAttachment(attachmentsOf(ur4).front());
  ASSERT_TRUE(m_model->addAttachmentToTooth(ur4, EllipseShape, 0, 4));
  EXPECT_EQ(ur4->getChild(1)->getName(), "teeth_UR4_attach2");
  EXPECT_EQ(ur4->getChild(2)->getName(), "teeth_UR4_attach1");
}

TEST_F(AttachmentPlacement, crossesGoOnTeethOneToFiveAndNeighbouringEllipsesArePruned)
{
  const std::string excluded = "teeth_LL2";
  // The suffix marks the tooth as left out; it goes after the digit, so name[8] below still reads
  // 2.
  tooth("teeth_LL2")->setName(excluded + "_alone");
  QSignalSpy captures(m_model.get(), &OSGDesignModel::currentStageChanged);

  m_model->autoAddAttachments(true);

  EXPECT_TRUE(m_prompts.texts.contains(QStringLiteral("自动添加附件已完成，是否立即优化附件?")));
  EXPECT_FALSE(captures.isEmpty());
  // A body that does not fit its tooth is left out silently: the sample's lower canines are too
  // curved for a cross.
  const std::vector<std::string> unfit = { "teeth_LL3", "teeth_LR3" };
  for (const auto& t : m_model->teeth()) {
    const std::string& name = t->getName();
    SCOPED_TRACE(name);
    // In teeth_UR4 the digit stands at position 8.
    const int number = name[8] - '0';
    const std::vector<OSGAttachmentModel*> found = attachmentsOf(t.get());
    if (name.find("alone") != std::string::npos || number == 7 ||
        std::find(unfit.begin(), unfit.end(), name) != unfit.end()) {
      EXPECT_TRUE(found.empty());
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front()->shapeCode(), number <= 5 ? CrossShape : EllipseShape);
    // The recorder has not been told to say yes to the offer, so no body is rounded yet.
    EXPECT_FALSE(found.front()->isOptimized());
  }
}

TEST_F(AttachmentPlacement, optimisingFilletsWhatIsNotOptimisedAndSaysWhenThereIsNothing)
{
  EXPECT_TRUE(m_model->optimizeAttachments());
  // value(0) copes with an empty list, so a missing prompt fails the comparison without running
  // off the end.
  EXPECT_EQ(m_prompts.texts.value(0), QStringLiteral("未添加附件"));
  EXPECT_TRUE(m_model->allAttachmentsOptimized());

  ASSERT_TRUE(m_model->addAttachmentToTooth(tooth("teeth_UR1"), TrapeziumShape, 0, 1));
  ASSERT_TRUE(m_model->addAttachmentToTooth(tooth("teeth_LL5"), RectangleShape, 1, 5));
  ASSERT_TRUE(m_model->addAttachmentToTooth(tooth("teeth_LL5"), EllipseShape, 0, 5));
  EXPECT_FALSE(m_model->allAttachmentsOptimized());
  EXPECT_EQ(m_model->countVisibleAttachments(), 3);

  EXPECT_TRUE(m_model->optimizeAttachments());
  EXPECT_TRUE(m_model->allAttachmentsOptimized());
  EXPECT_TRUE(m_model->optimizeAttachments());
  EXPECT_EQ(m_prompts.texts.last(), QStringLiteral("附件已全部优化"));
}

TEST_F(AttachmentPlacement, everyShapeIsAClosedOutwardBodyAndCanBeOptimised)
{
  for (const char* name : { "teeth_UR1", "teeth_UL4", "teeth_LR2", "teeth_LL6" }) {
    osg::MatrixTransform* t = tooth(name);
    // The four bodies may overlap, since each is checked by itself.
    for (int shape : { EllipseShape, RectangleShape, TrapeziumShape, CrossShape })
      ASSERT_TRUE(m_model->addAttachment(shape, t, geometry::toothFacePlacement(t, true, false)))
        << name << " shape " << shape;
  }
  const auto checkAll = [this] {
    for (const auto& t : m_model->teeth()) {
      for (OSGAttachmentModel* attachment : attachmentsOf(t.get())) {
        SCOPED_TRACE(attachment->getName() + (attachment->isOptimized() ? " optimised" : ""));
        expectClosedOutward(attachment->getChild(0));
      }
    }
  };
  checkAll();
  ASSERT_TRUE(m_model->optimizeAttachments());
  ASSERT_TRUE(m_model->allAttachmentsOptimized());
  checkAll();
}

// Rounding side by side gives each automatic attachment of the arranged sample the body that
// rounding it alone gives: the same patch and radius, also for the one whose first patch takes
// no radius and which is rounded on a wider patch.
TEST_F(AttachmentPlacement, optimisingSideBySideGivesEachAttachmentTheBodyItGetsAlone)
{
  const osg::ref_ptr<OSGDesignModel> alone =
    testcase::loadedModel(testcase::caseScene("sample"), false);
  ASSERT_NE(alone, nullptr);
  alone->setPrompts(&m_prompts);
  // Both models get the same steps, so the k-th attachment of a tooth in one corresponds to the
  // k-th in the other.
  for (OSGDesignModel* model : { m_model.get(), alone.get() }) {
    model->autoArrangeTeeth();
    model->autoAddAttachments(false);
  }
  // Keeps a handle to each solid as first built; a later solid that is not the same shape shows
  // that the patch was built anew.
  std::map<const OSGAttachmentModel*, TopoDS_Shape> firstSolids;
  for (const auto& t : m_model->teeth()) {
    for (const OSGAttachmentModel* attachment : attachmentsOf(t.get()))
      firstSolids[attachment] = attachment->keptSolid();
  }
  ASSERT_GT(firstSolids.size(), 20u);
  ASSERT_TRUE(m_model->optimizeAttachments());

  int widerPatches = 0;
  for (const auto& t : alone->teeth()) {
    const std::vector<OSGAttachmentModel*> expected = attachmentsOf(t.get());
    const std::vector<OSGAttachmentModel*> raced = attachmentsOf(tooth(t->getName().c_str()));
    ASSERT_EQ(raced.size(), expected.size()) << t->getName();
    for (std::size_t k = 0; k < expected.size(); ++k) {
      SCOPED_TRACE(expected[k]->getName());
      // Rounded here one at a time from the unrounded attachment's own parameters and placement;
      // this is the reference for the result of the side-by-side run.
      const osg::ref_ptr<osg::Group> body = expected[k]->buildGeometry(
        expected[k]->parameters(), expected[k]->getMatrix(), false, true);
      ASSERT_NE(body, nullptr);
      EXPECT_TRUE(raced[k]->isOptimized());
      EXPECT_EQ(raced[k]->getChild(0)->getName(), body->getName());
      std::vector<std::array<osg::Vec3, 3>> racedTriangles;
      std::vector<std::array<osg::Vec3, 3>> aloneTriangles;
      collectTriangles(raced[k]->getChild(0), racedTriangles);
      collectTriangles(body.get(), aloneTriangles);
      EXPECT_EQ(racedTriangles, aloneTriangles);
      // IsSame compares the underlying shape object and its placement, not the geometry, so a
      // solid that was rebuilt counts as different.
      if (!raced[k]->keptSolid().IsSame(firstSolids[raced[k]]))
        ++widerPatches;
    }
  }
  // Without one such attachment the wider-patch case would go untested.
  EXPECT_GE(widerPatches, 1);
}

// Solids made in helpers, one helper after another for every shape on teeth of different
// curvature, are the solids made here byte for byte, shrunk where those shrink; a helper that
// crashes leaves each to this process.
TEST_F(AttachmentPlacement, solidsMadeInHelpersAreTheSolidsMadeHere)
{
  // Declared before the pools, so the script's folder is still there when they are destroyed.
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString crashes = writeCrashingHelper(folder);
  ASSERT_FALSE(crashes.isEmpty());
  ASSERT_FALSE(geometry::filletHelperPath().isEmpty()) << "no fillet helper beside the test";
  geometry::SolidHelperPool helpers(geometry::filletHelperPath());
  geometry::SolidHelperPool crashing(crashes);

  int shrunk = 0;
  for (const char* name : { "teeth_UR1", "teeth_LL3", "teeth_LR6" }) {
    osg::MatrixTransform* t = tooth(name);
    const osg::Matrixd placement = geometry::toothFacePlacement(t, true, false);
    for (int shape : { EllipseShape, RectangleShape, TrapeziumShape, CrossShape }) {
      SCOPED_TRACE(std::string(name) + " shape " + std::to_string(shape));
      std::vector<std::tuple<std::string, QByteArray, std::vector<std::array<osg::Vec3, 3>>>> made;
      // The first pass, without a pool, makes the reference in this process; the working and the
      // crashing helpers must then match it.
      for (geometry::SolidHelperPool* pool :
           std::initializer_list<geometry::SolidHelperPool*>{ nullptr, &helpers, &crashing }) {
        // A new attachment for each pass, so nothing kept from the last one can affect the result.
        const osg::ref_ptr<OSGAttachmentModel> attachment = new OSGAttachmentModel(t, shape);
        AttachmentModelPar par;
        attachment->defaultParameters(par, shape);
        const osg::ref_ptr<osg::Group> body =
          attachment->buildGeometry(par, placement, true, false, pool);
        std::vector<std::array<osg::Vec3, 3>> triangles;
        if (body)
          collectTriangles(body.get(), triangles);
        // A body that cannot be built is recorded too, as empty entries, so all three ways must
        // agree on the failure as well.
        made.emplace_back(body ? body->getName() : std::string(),
                          body ? geometry::binaryShape(attachment->keptSolid()) : QByteArray(),
                          triangles);
        // A stored half length below the requested one means the body was shrunk to fit; counted
        // in the reference pass only, so once per tooth and shape.
        if (pool == nullptr && body && attachment->parameters().halfLength < par.halfLength)
          ++shrunk;
      }
      EXPECT_EQ(made[1], made[0]);
      EXPECT_EQ(made[2], made[0]);
    }
  }
  // At least one body must shrink, or the shrinking path would not be compared.
  EXPECT_GE(shrunk, 1);
}

// Optimising when the automatic add offers it (in the helpers the add started) gives the bodies
// that optimising afterwards gives.
TEST_F(AttachmentPlacement, optimisingAsTheAutomaticAddOffersGivesTheBodiesOfOptimisingLater)
{
  const osg::ref_ptr<OSGDesignModel> later =
    testcase::loadedModel(testcase::caseScene("sample"), false);
  ASSERT_NE(later, nullptr);
  testcase::RecordingPrompts no;
  later->setPrompts(&no);
  // Only the fixture's recorder says yes, so m_model rounds during the offer and later stays
  // unrounded until optimizeAttachments below.
  m_prompts.answer = QMessageBox::Yes;
  for (OSGDesignModel* model : { m_model.get(), later.get() }) {
    model->autoArrangeTeeth();
    model->autoAddAttachments(true);
  }
  ASSERT_TRUE(later->optimizeAttachments());
  EXPECT_TRUE(m_model->allAttachmentsOptimized());
  int compared = 0;
  for (const auto& t : later->teeth()) {
    const std::vector<OSGAttachmentModel*> expected = attachmentsOf(t.get());
    const std::vector<OSGAttachmentModel*> offered = attachmentsOf(tooth(t->getName().c_str()));
    ASSERT_EQ(offered.size(), expected.size()) << t->getName();
    for (std::size_t k = 0; k < expected.size(); ++k) {
      SCOPED_TRACE(expected[k]->getName());
      EXPECT_EQ(offered[k]->getChild(0)->getName(), expected[k]->getChild(0)->getName());
      std::vector<std::array<osg::Vec3, 3>> offeredTriangles;
      std::vector<std::array<osg::Vec3, 3>> laterTriangles;
      collectTriangles(offered[k]->getChild(0), offeredTriangles);
      collectTriangles(expected[k]->getChild(0), laterTriangles);
      EXPECT_EQ(offeredTriangles, laterTriangles);
      ++compared;
    }
  }
  EXPECT_GT(compared, 20);
}

// A fillet helper that fails leaves every attachment as it was, each reported in order.
TEST_F(AttachmentPlacement, aFailingFilletHelperLeavesEveryAttachmentAsItWas)
{
  ASSERT_TRUE(m_model->addAttachmentToTooth(tooth("teeth_UR1"), TrapeziumShape, 0, 1));
  ASSERT_TRUE(m_model->addAttachmentToTooth(tooth("teeth_LL6"), EllipseShape, 0, 6));
  std::vector<osg::ref_ptr<OSGAttachmentModel>> attachments;
  std::vector<std::string> bodyNames;
  for (const char* name : { "teeth_UR1", "teeth_LL6" }) {
    attachments.emplace_back(attachmentsOf(tooth(name)).front());
    bodyNames.push_back(attachments.back()->getChild(0)->getName());
  }
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString helper = writeCrashingHelper(folder);
  ASSERT_FALSE(helper.isEmpty());

  std::vector<std::size_t> placed;
  AttachmentFilletRace race(attachments, helper, 4);
  // A null body reports that the fillet failed for attachment i.
  race.run([&placed](std::size_t i, osg::Group* body) {
    placed.push_back(i);
    EXPECT_EQ(body, nullptr);
  });
  // Called once for each attachment, in input order, even though both fail.
  EXPECT_EQ(placed, (std::vector<std::size_t>{ 0, 1 }));
  for (std::size_t i = 0; i < attachments.size(); ++i) {
    EXPECT_FALSE(attachments[i]->isOptimized());
    EXPECT_EQ(attachments[i]->getChild(0)->getName(), bodyNames[i]);
  }
}

// Without a helper the fillets run in this process, one at a time, to the same bodies.
TEST_F(AttachmentPlacement, withoutAFilletHelperAttachmentsAreRoundedInThisProcess)
{
  ASSERT_TRUE(m_model->addAttachmentToTooth(tooth("teeth_UR1"), TrapeziumShape, 0, 1));
  ASSERT_TRUE(m_model->addAttachmentToTooth(tooth("teeth_LL6"), EllipseShape, 0, 6));
  std::vector<osg::ref_ptr<OSGAttachmentModel>> attachments;
  std::vector<osg::ref_ptr<OSGAttachmentModel>> copies;
  for (const char* name : { "teeth_UR1", "teeth_LL6" }) {
    attachments.emplace_back(attachmentsOf(tooth(name)).front());
    // Copied before the race rounds the originals, so the copies can still be rounded from the
    // plain state.
    copies.emplace_back(new OSGAttachmentModel(*attachments.back()));
  }
  std::vector<osg::ref_ptr<osg::Group>> bodies;
  AttachmentFilletRace race(attachments, QString(), 4);
  // Storing into a ref_ptr keeps the body alive after the callback returns.
  race.run([&bodies](std::size_t, osg::Group* body) { bodies.emplace_back(body); });
  ASSERT_EQ(bodies.size(), 2u);
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    ASSERT_NE(bodies[i], nullptr);
    EXPECT_TRUE(attachments[i]->isOptimized());
    const osg::ref_ptr<osg::Group> inHelper =
      copies[i]->buildGeometry(copies[i]->parameters(), copies[i]->getMatrix(), false, true);
    ASSERT_NE(inHelper, nullptr);
    EXPECT_EQ(bodies[i]->getName(), inHelper->getName());
    std::vector<std::array<osg::Vec3, 3>> here;
    std::vector<std::array<osg::Vec3, 3>> apart;
    collectTriangles(bodies[i].get(), here);
    collectTriangles(inHelper.get(), apart);
    EXPECT_EQ(here, apart);
  }
}

TEST_F(AttachmentPlacement, aDragIsKeptAsAnEditWhereTheBodyFitsAndUndoneWhereItDoesNot)
{
  osg::MatrixTransform* ur3 = tooth("teeth_UR3");
  ASSERT_TRUE(m_model->addAttachmentToTooth(ur3, RectangleShape, 2, 3));
  OSGAttachmentModel* attachment = attachmentsOf(ur3).front();
  QSignalSpy edits(m_model.get(), &OSGDesignModel::attachEdited);
  QSignalSpy tips(m_model.get(), &OSGDesignModel::showOperateTip);

  osg::Matrixd start = attachment->getMatrix();
  // Multiplied on the left, the step is in the attachment's own axes; the 60 mm below, multiplied
  // on the right, is in the tooth's axes and leaves the crown.
  attachment->setMatrix(osg::Matrixd::translate(0.2, 0.1, 0.0) * start);
  m_model->updateAttachment(attachment, start);
  EXPECT_EQ(edits.size(), 1);
  EXPECT_TRUE(tips.isEmpty());

  // Read back after the update, so the comparison at the end uses the pose the model kept.
  osg::Matrixd placed = attachment->getMatrix();
  attachment->setMatrix(placed * osg::Matrixd::translate(0.0, 60.0, 0.0));
  m_model->updateAttachment(attachment, placed);
  EXPECT_EQ(edits.size(), 1);
  ASSERT_EQ(tips.size(), 1);
  EXPECT_EQ(tips.front().at(1).toString(), QStringLiteral("附件超出牙冠范围，无法调整到该位置"));
  EXPECT_EQ(attachment->getMatrix(), placed);
}

// Nudged step by step over the incisal edge, an attachment is stopped where its body would leave
// the crown, told why, and the nudges back onto the crown are kept again.
TEST_F(AttachmentPlacement, nudgesStopAtTheIncisalEdgeAndGoBackOntoTheCrown)
{
  osg::MatrixTransform* ll1 = tooth("teeth_LL1");
  // Placed as a pick seen from the front places it: the view's axes at the picked point, here
  // 2 mm below the incisal edge of the lower incisor.
  const osg::BoundingSphere bound = ll1->getBound();
  // Casts a ray along -z through the middle of the tooth at height y and returns the first hit in
  // world coordinates, or nothing when it misses. It is used only before the attachment exists, so
  // only the crown can be hit.
  const auto hitAt = [&](double y) -> std::optional<osg::Vec3d> {
    osg::ref_ptr<osgUtil::LineSegmentIntersector> ray = new osgUtil::LineSegmentIntersector(
      osg::Vec3d(bound.center().x(), y, 100.0), osg::Vec3d(bound.center().x(), y, -100.0));
    osgUtil::IntersectionVisitor visitor(ray.get());
    ll1->accept(visitor);
    if (!ray->containsIntersections())
      return std::nullopt;
    return ray->getFirstIntersection().getWorldIntersectPoint();
  };
  double edge = bound.center().y();
  // Climbs in steps of 0.05 until the next step would miss, which finds the edge to within 0.05;
  // the bound stops the climb in any case.
  while (hitAt(edge + 0.05) && edge < bound.center().y() + bound.radius())
    edge += 0.05;
  const std::optional<osg::Vec3d> picked = hitAt(edge - 2.0);
  ASSERT_TRUE(picked.has_value());
  // The picked point is in world coordinates, so the inverse of the tooth's matrix takes it into
  // the tooth's frame.
  ASSERT_TRUE(m_model->addAttachment(
    EllipseShape, ll1, osg::Matrixd::translate(*picked) * osg::Matrixd::inverse(ll1->getMatrix())));
  OSGAttachmentModel* attachment = attachmentsOf(ll1).back();
  QSignalSpy edits(m_model.get(), &OSGDesignModel::attachEdited);
  QSignalSpy tips(m_model.get(), &OSGDesignModel::showOperateTip);
  const auto nudge = [&](double step) {
    osg::Matrixd from = attachment->getMatrix();
    attachment->setMatrix(from * osg::Matrixd::translate(0.0, step, 0.0));
    m_model->updateAttachment(attachment, from);
  };

  int kept = 0;
  // 40 nudges of 0.1 are 4 mm, twice the distance to the edge, so reaching the limit without a tip
  // is a failure.
  while (tips.isEmpty() && kept < 40) {
    nudge(0.1);
    if (tips.isEmpty())
      ++kept;
  }
  ASSERT_EQ(tips.size(), 1);
  EXPECT_EQ(tips.front().at(0).toString(), QStringLiteral("warning"));
  EXPECT_EQ(tips.front().at(1).toString(), QStringLiteral("附件超出牙冠范围，无法调整到该位置"));
  EXPECT_EQ(edits.size(), kept);
  const osg::Matrixd stopped = attachment->getMatrix();

  for (int i = 0; i < 3; ++i)
    nudge(-0.1);
  EXPECT_EQ(edits.size(), kept + 3);
  EXPECT_EQ(tips.size(), 1);
  EXPECT_LT(attachment->getMatrix().getTrans().y(), stopped.getTrans().y());
}

TEST_F(AttachmentPlacement, resetReportsAnEditAndDeletingKeepsOnlyHiddenAttachments)
{
  osg::MatrixTransform* lr4 = tooth("teeth_LR4");
  ASSERT_TRUE(m_model->addAttachmentToTooth(lr4, TrapeziumShape, 4, 4));
  ASSERT_TRUE(m_model->addAttachmentToTooth(lr4, EllipseShape, 0, 4));
  OSGAttachmentModel* first = attachmentsOf(lr4).at(0);
  const osg::Matrixd before = first->getMatrix();
  // Moved away without telling the model, so only the reset reports an edit.
  first->setMatrix(osg::Matrixd::translate(0.3, 0.0, 0.0) * before);
  QSignalSpy edits(m_model.get(), &OSGDesignModel::attachEdited);

  // Back to the centre of the tooth's own face, which the other attachment does not shift.
  m_model->resetAttachment(first);
  ASSERT_EQ(edits.size(), 1);
  EXPECT_EQ(first->getMatrix(), before);

  // One attachment belongs to another stage (hidden): deleting all leaves it.
  OSGAttachmentModel* second = attachmentsOf(lr4).at(1);
  second->setNodeMask(0);
  QSignalSpy captures(m_model.get(), &OSGDesignModel::currentStageChanged);
  m_model->deleteAllAttachments();
  EXPECT_EQ(attachmentsOf(lr4), std::vector<OSGAttachmentModel*>{ second });

  // Holds a reference, so the pointer stays valid whatever the deletion does with the node.
  const osg::ref_ptr<OSGAttachmentModel> held = second;
  m_model->deleteAttachment(second);
  EXPECT_TRUE(attachmentsOf(lr4).empty());
  // Holds only the attachment deleted singly; the one removed by deleteAllAttachments is not
  // there.
  ASSERT_EQ(m_model->deletedAttachments()->getNumChildren(), 1u);
  EXPECT_EQ(m_model->deletedAttachments()->getChild(0), second);
  EXPECT_EQ(captures.size(), 2);
}
