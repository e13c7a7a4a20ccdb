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
