/*
 * Runs autoArrangeTeeth on the sample case and compares the resulting poses with the scan, with a
 * second model or with the poses saved before. The helper arrange listens to the model while it
 * works and returns the names reported through updateCosine and the old matrices from
 * autoDesignFinished, which are in the order of teeth(). Changes to the scene, such as a renamed
 * tooth or a spoilt description, have to come before loadedModel; moved teeth are set on the
 * loaded model. The last test calls fitArchPoints directly with made-up points.
 */
#include "caseScene.h"

#include "design/OSGDesignModel.h"
#include "design/toothWorldCentre.h"

#include <osg/MatrixTransform>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Looks at the last character only, so a name with a suffix such as _locked is not an end tooth;
// the name must not be empty.
bool isEndTooth(const std::string& name)
{
  return name.back() == '7';
}

struct Arranged
{
  std::vector<osg::Matrixd> oldMatrices;
  QStringList reported;
};

// Both listeners are attached before the call, because the results are read as soon as
// autoArrangeTeeth returns.
Arranged arrange(OSGDesignModel& model)
{
  Arranged result;
  QSignalSpy cosines(&model, &OSGDesignModel::updateCosine);
  QObject::connect(&model, &OSGDesignModel::autoDesignFinished,
                   [&result](MatrixTransformList*, std::vector<osg::Matrixd>& old) {
                     // The signal passes the matrices by reference, so they are copied here.
                     result.oldMatrices = old;
                   });
  model.autoArrangeTeeth();
  for (const QList<QVariant>& call : cosines)
    result.reported << call.at(0).toString();
  return result;
}

// Renames teeth of the case scene before it is loaded.
void renameTeeth(osg::Group& scene, const std::string& from, const std::string& to)
{
  for (unsigned int i = 0; i < scene.getNumChildren(); ++i) {
    if (scene.getChild(i)->getName() == from)
      scene.getChild(i)->setName(to);
  }
}

} // namespace

TEST(Arrangement, placesEveryToothButTheEndTeethAndHandsBackTheOldPoses)
{
  const osg::ref_ptr<osg::Group> scene = testcase::caseScene("sample");
  const osg::ref_ptr<OSGDesignModel> model = testcase::loadedModel(scene, false);
  ASSERT_NE(model, nullptr);
  std::vector<double> heights;
  for (const auto& tooth : model->teeth())
    heights.push_back(design::toothWorldCentre(*tooth).y());

  const Arranged result = arrange(*model);

  ASSERT_EQ(result.oldMatrices.size(), model->teeth().size());
  for (const osg::Matrixd& old : result.oldMatrices)
    EXPECT_TRUE(old.isIdentity());
  // Six teeth in each of four quadrants: 28 less the four end teeth is 24.
  EXPECT_EQ(result.reported.size(), 24);
  for (std::size_t i = 0; i < model->teeth().size(); ++i) {
    const osg::MatrixTransform& tooth = *model->teeth()[i];
    SCOPED_TRACE(tooth.getName());
    // Works both ways: an end tooth must still be at identity, and any other tooth must have left
    // it.
    EXPECT_EQ(isEndTooth(tooth.getName()), tooth.getMatrix().isIdentity());
    // Teeth turn about their own centre and move only across the occlusal plane.
    EXPECT_NEAR(design::toothWorldCentre(tooth).y(), heights[i], 1e-6);
  }
}

TEST(Arrangement, aLockedToothKeepsItsPoseAndItsNeighboursStillLeaveRoomForIt)
{
  const osg::ref_ptr<osg::Group> scene = testcase::caseScene("sample");
  renameTeeth(*scene, "teeth_UR3", "teeth_UR3_locked");
  const osg::ref_ptr<OSGDesignModel> free = testcase::loadedModel(testcase::caseScene("sample"), false);
  const osg::ref_ptr<OSGDesignModel> locked = testcase::loadedModel(scene, false);
  ASSERT_NE(locked, nullptr);

  arrange(*free);
  const Arranged result = arrange(*locked);

  EXPECT_TRUE(testcase::toothNamed(*locked, "teeth_UR3_locked")->getMatrix().isIdentity());
  EXPECT_FALSE(result.reported.contains(QStringLiteral("teeth_UR3_locked")));
  // One fewer than the 24 of an unlocked sample.
  EXPECT_EQ(result.reported.size(), 23);
  // The teeth after it land where they land without the lock.
  for (const char* name : { "teeth_UR2", "teeth_UL1" }) {
    SCOPED_TRACE(name);
    const osg::Vec3d a = design::toothWorldCentre(*testcase::toothNamed(*locked, name));
    const osg::Vec3d b = design::toothWorldCentre(*testcase::toothNamed(*free, name));
    EXPECT_LT((a - b).length(), 1e-6);
  }
}

TEST(Arrangement, startsFromTheScanWhateverTheDesignMovedAndOneUndoStepHasThoseMoves)
{
  const osg::ref_ptr<OSGDesignModel> clean =
    testcase::loadedModel(testcase::caseScene("sample"), false);
  const osg::ref_ptr<OSGDesignModel> designed =
    testcase::loadedModel(testcase::caseScene("sample"), false);
  ASSERT_NE(designed, nullptr);
  // A twisted incisor and a shifted end tooth, as a design leaves them.
  osg::MatrixTransform* incisor = testcase::toothNamed(*designed, "teeth_UR1");
  osg::MatrixTransform* endTooth = testcase::toothNamed(*designed, "teeth_LL7");
  const osg::Vec3d centre = design::toothWorldCentre(*incisor);
  // OSG applies the leftmost matrix first: centre to origin, turn by 25 degrees, and back, so the
  // tooth's centre stays put.
  const osg::Matrixd twisted = osg::Matrixd::translate(-centre) *
                               osg::Matrixd::rotate(osg::DegreesToRadians(25.0), osg::Y_AXIS) *
                               osg::Matrixd::translate(centre);
  incisor->setMatrix(twisted);
  endTooth->setMatrix(osg::Matrixd::translate(1.5, 0.0, 0.5));

  arrange(*clean);
  const Arranged result = arrange(*designed);

  for (std::size_t i = 0; i < designed->teeth().size(); ++i) {
    SCOPED_TRACE(designed->teeth()[i]->getName());
    EXPECT_TRUE(designed->teeth()[i]->getMatrix() == clean->teeth()[i]->getMatrix());
  }
  // The end tooth counts as changed here, since its shift was taken back.
  EXPECT_TRUE(result.reported.contains(QStringLiteral("teeth_LL7")));
  const auto& teeth = designed->teeth();
  const auto at = [&](const osg::MatrixTransform* tooth) {
    // Old matrices are looked up by the tooth's position in teeth(); at() throws if the tooth is
    // not found there.
    return result.oldMatrices.at(static_cast<std::size_t>(
      std::find(teeth.begin(), teeth.end(), tooth) - teeth.begin()));
  };
  EXPECT_EQ(at(incisor), twisted);
  EXPECT_EQ(at(endTooth), osg::Matrixd::translate(1.5, 0.0, 0.5));
}

TEST(Arrangement, aJawWithoutWidthsKeepsItsTeethWhileTheOtherIsArranged)
{
  const osg::ref_ptr<osg::Group> scene = testcase::caseScene("sample");
  for (unsigned int i = 0; i < scene->getNumChildren(); ++i) {
    osg::Node* node = scene->getChild(i);
    // Entry 9 is replaced by text that does not parse, which takes the widths from the upper
    // teeth; the count check keeps the index in range.
    if (node->getName().rfind("teeth_U", 0) == 0 && node->getNumDescriptions() > 9)
      node->getDescriptions()[9] = "not a number";
  }
  const osg::ref_ptr<OSGDesignModel> model = testcase::loadedModel(scene, false);
  ASSERT_NE(model, nullptr);

  const Arranged result = arrange(*model);

  EXPECT_EQ(result.oldMatrices.size(), model->teeth().size());
  // Only the lower jaw is reported: two quadrants of six.
  EXPECT_EQ(result.reported.size(), 12);
  for (const auto& tooth : model->teeth()) {
    if (tooth->getName().rfind("teeth_U", 0) == 0) {
      EXPECT_TRUE(tooth->getMatrix().isIdentity()) << tooth->getName();
    }
  }
}

TEST(Arrangement, theArchFitNeedsFivePointsAndPutsThemAtTheReferenceHeight)
{
  osg::ref_ptr<osg::Vec3dArray> arch = new osg::Vec3dArray;
  // Points on the parabola z = 0.05 * x * x with uneven heights: x = -20 gives y = 1 and z = 20,
  // and the fit must return x and z with y set to -7.5.
  for (double x : { -20.0, -12.0, -4.0, 4.0, 12.0, 20.0 })
    arch->push_back(osg::Vec3d(x, 3.0 + x * 0.1, 0.05 * x * x));
  const osg::Matrixd frame = osg::Matrixd::identity();

  osg::ref_ptr<osg::Vec3dArray> fitted = new osg::Vec3dArray;
  OSGDesignModel::fitArchPoints(*arch, *fitted, frame, -7.5);
  ASSERT_EQ(fitted->size(), arch->size());
  for (std::size_t i = 0; i < arch->size(); ++i) {
    EXPECT_NEAR((*fitted)[i].x(), (*arch)[i].x(), 1e-9);
    EXPECT_NEAR((*fitted)[i].y(), -7.5, 1e-12);
    EXPECT_NEAR((*fitted)[i].z(), (*arch)[i].z(), 1e-6);
  }

  // Keeps the first four points, one short of the five needed, and the output must stay empty.
  arch->resize(4);
  osg::ref_ptr<osg::Vec3dArray> tooFew = new osg::Vec3dArray;
  OSGDesignModel::fitArchPoints(*arch, *tooFew, frame, 0.0);
  EXPECT_TRUE(tooFew->empty());
}
