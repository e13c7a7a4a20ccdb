/*
 * Checks that the listed pictures can be found under the resource path and draw something visible,
 * and that the splash screen is wider than high. The name table feeds one loop, which tests
 * existence, loads or renders the picture and scans its pixels. Both tests register the resources
 * first, so either can run alone.
 */
#include "resources/registerResources.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace {

// Every picture the program's widgets name under ":/Resources/".
const char* const requiredNames[] = {
  "action-attachedit.svg",
  "action-crossshape.svg",
  "action-ellipsoid.svg",
  "action-feedback.svg",
  "action-fillet.svg",
  "action-helpmanual.svg",
  "action-homeview.svg",
  "action-occlusion.svg",
  "action-print.svg",
  "action-rectangle.svg",
  "action-reset.svg",
  "action-sidebar-gray.svg",
  "action-sidebar.svg",
  "action-trapezium.svg",
  "animation-back-24px.svg",
  "animation-next-24px.svg",
  "animation-play-24px.svg",
  "animation-player-24px.svg",
  "animation-stop-24px.svg",
  "attach-crossz-down-24px.svg",
  "attach-crossz-up-24px.svg",
  "attach-move-down-24px.svg",
  "attach-move-left-24px.svg",
  "attach-move-right-24px.svg",
  "attach-move-up-24px.svg",
  "attachment-delete-24px.svg",
  "attachment-deleteall-24px.svg",
  "attachment-mode-24px.svg",
  "attachment-select-24px.svg",
  "auto-move-24px.svg",
  "button-add.svg",
  "button-apply-update.svg",
  "button-arrow-down-gray.svg",
  "button-arrow-down.svg",
  "button-arrow-up-gray.svg",
  "button-arrow-up.svg",
  "button-clock.svg",
  "button-crossshape-height.svg",
  "button-crossshape-horsplit.svg",
  "button-crossshape-versplit.svg",
  "button-crossshape-width.svg",
  "button-crossshape-width2.svg",
  "button-delete.svg",
  "button-error.svg",
  "button-feedback.svg",
  "button-preview.svg",
  "button-unlock.svg",
  "check-update-24px.svg",
  "checked-24px.svg",
  "checked.svg",
  "clear-matrix.svg",
  "close.svg",
  "compare-active-24px.svg",
  "control-bookmarks-24px.svg",
  "cursor-cross.svg",
  "curve-mode-24px.svg",
  "edit-redo-24px.svg",
  "edit-settings-24px.svg",
  "edit-undo-24px.svg",
  "file-close-24px.svg",
  "file-exit-24px.svg",
  "file-open-24px.svg",
  "file-save-24px.svg",
  "fix-install-24px.svg",
  "fullscreen-24px.svg",
  "fullscreen-gray-24px.svg",
  "general-mode-24px.svg",
  "internet-24px.svg",
  "label-circle.svg",
  "label-ellipsoid-height.svg",
  "label-ellipsoid-width.svg",
  "label-general-height.svg",
  "label-rectangle-height.svg",
  "label-rectangle-width.svg",
  "label-trapezium-bottomwidth.svg",
  "label-trapezium-height.svg",
  "label-trapezium-topwidth.svg",
  "login-pwd.svg",
  "login-user.svg",
  "measure-active-24px.svg",
  "model-move-24px.svg",
  "model-rotate-24px.svg",
  "move-down-24px.svg",
  "move-in-24px.svg",
  "move-left-24px.svg",
  "move-out-24px.svg",
  "move-right-24px.svg",
  "move-up-24px.svg",
  "node-unvisibility-24px.svg",
  "node-visibility-24px.svg",
  "open-sample-24px.svg",
  "pdf-default.svg",
  "pdf-print-24px.svg",
  "pdf-report-24px.svg",
  "pdf-save-24px.svg",
  "question-mark.svg",
  "quick-help-24px.svg",
  "rotate-crossx-down-24px.svg",
  "rotate-crossx-up-24px.svg",
  "rotate-crossy-down-24px.svg",
  "rotate-crossy-up-24px.svg",
  "rotate-crossz-down-24px.svg",
  "rotate-crossz-up-24px.svg",
  "rounded-add-button.svg",
  "rounded-edit-button.svg",
  "rounded-remove-button.svg",
  "rounded-unlock-button.svg",
  "scene-orbit-24px.svg",
  "scene-pan-24px.svg",
  "scene-select-24px.svg",
  "screenshot-24px.svg",
  "screenshot-gray-24px.svg",
  "security.svg",
  "show-curve-24px.svg",
  "show-number-24px.svg",
  "show-stripping-24px.svg",
  "swap-24px.svg",
  "tip-success.svg",
  "tip-waring.svg",
  "unchecked-24px.svg",
  "updateing-24px.svg",
  "updateing-fail-24px.svg",
  "user.svg",
  "view-allmodle-24px.svg",
  "view-lowermodle-24px.svg",
  "view-uppermodle-24px.svg",
  "viewer-back-24px.svg",
  "viewer-bottom-24px.svg",
  "viewer-front-24px.svg",
  "viewer-left-24px.svg",
  "viewer-left-gray-24px.svg",
  "viewer-right-24px.svg",
  "viewer-top-24px.svg",
  "splashscreen.png",
  "sorvane-logo-gray.png",
};

// Stops at the first pixel that is not fully transparent. A null image has no rows, so the loops
// do not run and the answer is false.
bool hasVisiblePixels(const QImage& image)
{
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) > 0)
        return true;
    }
  }
  return false;
}

} // namespace

TEST(resourcesTest, EveryNamedPictureExistsAndDrawsSomething)
{
  resources::registerResources();
  // Each check prints the name, since one loop covers the whole table and a bare failure would not
  // tell which picture it was.
  for (const char* name : requiredNames) {
    const QString path = QStringLiteral(":/Resources/") + QLatin1String(name);
    // A missing picture ends the test here, so the names after it are not looked at; the checks
    // below only record a failure and let the loop go on.
    ASSERT_TRUE(QFileInfo::exists(path)) << name;
    // A PNG is read at its own size, while an SVG is drawn through QIcon at 24 by 24. The pixmap
    // on that path needs a running GUI application object.
    const QImage image = path.endsWith(QLatin1String(".png"))
                           ? QImage(path)
                           : QIcon(path).pixmap(QSize(24, 24)).toImage();
    EXPECT_FALSE(image.isNull()) << name;
    // Catches a picture that exists and loads but leaves every pixel transparent, which the checks
    // above would let through.
    EXPECT_TRUE(hasVisiblePixels(image)) << name << " renders blank";
  }
}

TEST(resourcesTest, SplashScreenIsLandscape)
{
  resources::registerResources();
  const QImage splash(QStringLiteral(":/Resources/splashscreen.png"));
  // A picture that fails to load has width and height 0, and 0 > 0 is false, so this also fails
  // when the splash screen is missing. A square one fails too.
  EXPECT_GT(splash.width(), splash.height());
}
