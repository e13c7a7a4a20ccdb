// The occlusal analysis belongs to the pose it was computed on: a stage switch takes it off the
// teeth, hidden attachments included, and says so to the button that shows it.
#include "caseScene.h"

#include "design/OSGDesignModel.h"

#include <osg/Geode>
#include <osg/Geometry>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The geometries below a node carrying colours, hidden parts included.
int colouredMeshes(osg::Node* node)
{
  if (osg::Geometry* geometry = node->asGeometry())
    return geometry->getColorArray() && geometry->getColorArray()->getNumElements() > 0 ? 1 : 0;
  int count = 0;
  if (osg::Group* group = node->asGroup()) {
    for (unsigned int i = 0; i < group->getNumChildren(); ++i)
      count += colouredMeshes(group->getChild(i));
  }
  return count;
}

int colouredMeshes(const OSGDesignModel& model)
{
  int count = 0;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : model.teeth())
    count += colouredMeshes(tooth.get());
  return count;
}

} // namespace

TEST(OcclusalAnalysis, aStageSwitchTakesTheContactsOffTheTeethAndTheButton)
{
  osg::ref_ptr<OSGDesignModel> model = testcase::loadedModel(testcase::caseScene("sample"), false);
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(model->allAttachmentsOptimized());
  QSignalSpy shown(model.get(), &OSGDesignModel::occlusalAnalysisShown);

  ASSERT_TRUE(model->detectOcclusalContacts(true));
  ASSERT_EQ(shown.count(), 1);
  EXPECT_TRUE(shown.last().at(0).toBool());
  EXPECT_TRUE(model->occlusalContactsShown());
  ASSERT_GT(colouredMeshes(*model), 0);

  // The stage shown next hides an attachment the analysis may have coloured: it must not come
  // back coloured with a third stage either.
  osg::MatrixTransform* ul6 = testcase::toothNamed(*model, "teeth_UL6");
  ASSERT_NE(ul6, nullptr);
  osg::ref_ptr<osg::Geode> hiddenMesh = new osg::Geode;
  osg::ref_ptr<osg::Geometry> hiddenGeometry = new osg::Geometry(
    *ul6->getChild(0)->asGeode()->getDrawable(0)->asGeometry(), osg::CopyOp::DEEP_COPY_ALL);
  hiddenMesh->addDrawable(hiddenGeometry);
  OSGDesignModel::colorByContactDistance(hiddenGeometry, ul6->getMatrix(),
                                         { { osg::Vec3f(ul6->getBound().center()), -0.3 } });
  osg::ref_ptr<osg::MatrixTransform> hidden = new osg::MatrixTransform;
  hidden->setName(ul6->getName() + "_attach9");
  hidden->addChild(hiddenMesh);
  hidden->setNodeMask(0);
  ul6->addChild(hidden);
  ul6->setMatrix(ul6->getMatrix() * osg::Matrixd::translate(0.0, 0.5, 0.0));

  model->refreshAfterStageChange(nullptr);
  EXPECT_EQ(colouredMeshes(*model), 0);
  EXPECT_FALSE(model->occlusalContactsShown());
  ASSERT_EQ(shown.count(), 2);
  EXPECT_FALSE(shown.last().at(0).toBool());

  // Without an analysis shown, a stage switch leaves the button alone.
  model->refreshAfterStageChange(nullptr);
  EXPECT_EQ(shown.count(), 2);
}
