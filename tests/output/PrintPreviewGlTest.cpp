// The print preview: both models turned as their files are, their base plane under the origin,
// each seen whole in its pane, and the main view drawing again however the preview is closed.
#include "output/print/PrintPreviewDialog.h"
#include "output/print/printModels.h"

#include "scene/QtOSGScene.h"
#include "scene/SceneManipulator.h"
#include "scene/SceneViewer.h"

#include <osg/Geode>
#include <osg/Polytope>
#include <osg/ShapeDrawable>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

namespace {

// A block standing on its base plane: from Y = base towards the teeth (down for the upper jaw).
osg::ref_ptr<osg::Geode> jawBlock(double base, bool upper)
{
  osg::ref_ptr<osg::Geode> block = new osg::Geode;
  const float middle = float(upper ? base - 5.0 : base + 5.0);
  block->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(3.0f, middle, -2.0f), 10.0f)));
  block->setDescriptions({ std::to_string(base) });
  return block;
}

// Whether the sphere lies wholly inside what the view's camera sees.
bool seesWhole(QtOSGScene* view, const osg::BoundingSphere& sphere)
{
  osg::Polytope frustum;
  frustum.setToUnitFrustum(false, false); // the sides: near and far follow the scene
  frustum.transformProvidingInverse(view->manipulator()->getInverseMatrix() *
                                    view->viewer()->getCamera()->getProjectionMatrix());
  for (const osg::Plane& plane : frustum.getPlaneList()) {
    if (plane.distance(sphere.center()) < sphere.radius())
      return false;
  }
  return true;
}

// The camera's width-to-height ratio, which follows its pane once the pane has drawn.
double cameraAspect(QtOSGScene* view)
{
  double fovy = 0.0, aspect = 0.0, zNear = 0.0, zFar = 0.0;
  view->viewer()->getCamera()->getProjectionMatrixAsPerspective(fovy, aspect, zNear, zFar);
  return aspect;
}

} // namespace

TEST(PrintPreviewDialog, turnsEachModelAsItsFileAndPutsItsBaseAtTheOrigin)
{
  for (bool upper : { true, false }) {
    osg::ref_ptr<osg::Geode> block = jawBlock(upper ? 20.0 : -20.0, upper);
    osg::ref_ptr<osg::MatrixTransform> wrapped =
      PrintPreviewDialog::wrapModel(output::printFrame(upper), block.get());
    const osg::Vec3d centre = block->getBound().center();
    const osg::Vec3d base(centre.x(), upper ? 20.0 : -20.0, centre.z());
    EXPECT_NEAR((base * wrapped->getMatrix()).length(), 0.0, 1e-9) << upper;
    // The block's far end, where the teeth are, lies above its base.
    const osg::Vec3d tip = base + osg::Vec3d(0.0, upper ? -10.0 : 10.0, 0.0);
    EXPECT_NEAR((tip * wrapped->getMatrix()).z(), 10.0, 1e-9) << upper;
  }
}

TEST(PrintPreviewDialog, closingEitherWayLetsTheMainViewDrawAgain)
{
  enum class Closing
  {
    CloseButton,
    Escape,
    EscapeOnAClickedView, // the view has the focus then
  };
  QtOSGScene mainView;
  for (Closing closing : { Closing::CloseButton, Closing::Escape, Closing::EscapeOnAClickedView }) {
    const int row = int(closing);
    mainView.setContinuousUpdate(false);
    QPointer<PrintPreviewDialog> preview = new PrintPreviewDialog(&mainView);
    preview->setModels(jawBlock(20.0, true).get(), jawBlock(-20.0, false).get());
    preview->show();
    EXPECT_TRUE(preview->upperView()->continuousUpdate());
    EXPECT_TRUE(preview->lowerView()->continuousUpdate());
    EXPECT_FALSE(mainView.continuousUpdate());
    switch (closing) {
      case Closing::CloseButton:
        preview->close();
        break;
      case Closing::Escape:
        QTest::keyClick(preview.data(), Qt::Key_Escape);
        break;
      case Closing::EscapeOnAClickedView:
        QTest::mouseClick(preview->lowerView(), Qt::LeftButton);
        QTest::keyClick(preview->lowerView(), Qt::Key_Escape);
        break;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(mainView.continuousUpdate()) << row;
    EXPECT_TRUE(preview.isNull()) << row;
  }
}

// Each pane shows its whole model, the label on the front teeth included, and not lost far away:
// in a wide and in a tall dialog.
TEST(PrintPreviewDialog, eachPaneFramesItsWholeModel)
{
  QtOSGScene mainView;
  for (const QSize size : { QSize(1000, 400), QSize(600, 900) }) {
    SCOPED_TRACE(size.width());
    QPointer<PrintPreviewDialog> preview = new PrintPreviewDialog(&mainView);
    preview->resize(size);
    preview->setModels(jawBlock(20.0, true).get(), jawBlock(-20.0, false).get());
    preview->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.data()));
    for (bool upper : { true, false }) {
      QtOSGScene* view = upper ? preview->upperView() : preview->lowerView();
      const double paneAspect = double(view->width()) / view->height();
      ASSERT_TRUE(
        QTest::qWaitFor([&] { return std::abs(cameraAspect(view) - paneAspect) < 0.02; }, 10000))
        << cameraAspect(view) << " " << paneAspect;
      const osg::BoundingSphere model =
        PrintPreviewDialog::wrapModel(output::printFrame(upper),
                                      jawBlock(upper ? 20.0 : -20.0, upper).get())
          ->getBound();
      EXPECT_TRUE(seesWhole(view, model)) << upper;
      EXPECT_FALSE(seesWhole(view, osg::BoundingSphere(model.center(), 1.5f * model.radius())))
        << upper;
    }
    preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
