// The off-screen pictures of the model views, on the staged fixture's teeth: each jaw view shows
// its own jaw only, and whatever no model covers is transparent white.
#include "../design/caseScene.h"

#include "design/OSGDesignModel.h"
#include "geometry/materials.h"
#include "output/OffScreenRender.h"
#include "output/modelViewCapture.h"

#include <osg/CopyOp>
#include <osg/MatrixTransform>

#include <gtest/gtest.h>

namespace {

// Pixels clearly belonging to one jaw; background and undecided colours are left out of both
// counts.
struct JawPixels
{
  int upper = 0; // green
  int lower = 0; // red
};

JawPixels countJaws(const QImage& picture)
{
  JawPixels pixels;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.alpha() == 0)
        continue;
      // The margin of 40 keeps shaded or blended pixels from being assigned by chance: (90, 140,
      // 90) counts as upper, (100, 130, 100) as neither.
      if (c.green() > c.red() + 40 && c.green() > c.blue() + 40)
        ++pixels.upper;
      else if (c.red() > c.green() + 40 && c.red() > c.blue() + 40)
        ++pixels.lower;
    }
  }
  return pixels;
}

} // namespace

TEST(ModelViewCapture, eachJawViewShowsItsOwnJawOnly)
{
  const osg::ref_ptr<OSGDesignModel> model =
    testcase::loadedModel(testcase::caseScene(QStringLiteral("three-stages")));
  ASSERT_TRUE(model);
  // Copies of the teeth, the upper jaw green and the lower one red.
  osg::ref_ptr<osg::Group> teeth = new osg::Group;
  for (const auto& tooth : model->teeth()) {
    // The deep copy gives each tooth its own state, so recolouring doesn't reach the model's
    // materials.
    auto* copy = static_cast<osg::MatrixTransform*>(tooth->clone(osg::CopyOp::DEEP_COPY_ALL));
    // In a name such as "teeth_UR5" the jaw letter is at index 6; at() throws on a shorter name.
    const bool upper = copy->getName().at(6) == 'U';
    geometry::setMaterialColor(copy->getChild(0)->getOrCreateStateSet(), upper ? 0.0 : 1.0,
                               upper ? 1.0 : 0.0, 0.0, 1.0);
    teeth->addChild(copy);
  }
  // Both gum groups stay empty, so every counted pixel comes from a tooth.
  osg::ref_ptr<osg::Group> upperGum = new osg::Group;
  osg::ref_ptr<osg::Group> lowerGum = new osg::Group;
  const osg::ref_ptr<osg::Camera> camera = OffScreenRender::createViewCamera(1000, 750);
  camera->addChild(teeth);
  camera->addChild(upperGum);
  camera->addChild(lowerGum);

  OffScreenRender renderer;
  ASSERT_TRUE(renderer.isValid());
  const QImage front = report::captureModelView(renderer, camera, teeth, upperGum, lowerGum, 0);
  ASSERT_EQ(front.size(), QSize(1000, 750));
  EXPECT_EQ(renderer.lastFrameCount(), 1);
  // The corner lies outside the teeth: white with zero alpha, which countJaws skips.
  EXPECT_EQ(front.pixel(0, 0), qRgba(255, 255, 255, 0));
  const JawPixels both = countJaws(front);
  EXPECT_GT(both.upper, 1000);
  EXPECT_GT(both.lower, 1000);

  // Views 3 and 4 show the upper and the lower jaw. They run in turn on the same camera and
  // groups, so a jaw that view 3 left hidden would make the lower count below come out as 0.
  const JawPixels upper =
    countJaws(report::captureModelView(renderer, camera, teeth, upperGum, lowerGum, 3));
  EXPECT_GT(upper.upper, 1000);
  EXPECT_EQ(upper.lower, 0);
  const JawPixels lower =
    countJaws(report::captureModelView(renderer, camera, teeth, upperGum, lowerGum, 4));
  EXPECT_GT(lower.lower, 1000);
  EXPECT_EQ(lower.upper, 0);
}
