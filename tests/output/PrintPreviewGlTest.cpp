// The print preview: both models turned as their files are, their base plane under the origin,
// and the main view drawing again however the preview is closed.
#include "output/print/PrintPreviewDialog.h"
#include "output/print/printModels.h"

#include "scene/QtOSGScene.h"

#include <osg/Geode>
#include <osg/ShapeDrawable>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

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
  QtOSGScene mainView;
  for (bool byEscape : { false, true }) {
    mainView.setContinuousUpdate(false);
    QPointer<PrintPreviewDialog> preview = new PrintPreviewDialog(&mainView);
    preview->setModels(jawBlock(20.0, true).get(), jawBlock(-20.0, false).get());
    preview->show();
    EXPECT_TRUE(preview->upperView()->continuousUpdate());
    EXPECT_TRUE(preview->lowerView()->continuousUpdate());
    EXPECT_FALSE(mainView.continuousUpdate());
    if (byEscape)
      preview->reject();
    else
      preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(mainView.continuousUpdate()) << byEscape;
    EXPECT_TRUE(preview.isNull()) << byEscape;
  }
}
