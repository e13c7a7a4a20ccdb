/*
 * Checks the mode chooser from both sides: how a given current mode is displayed, and what a click
 * or a rejection does to the caller's target. Modes are plain numbers, and numbers outside 0 to 2
 * are tried too, since the dialog accepts them.
 */
#include "dialogs/SwapModeDialog.h"
#include "resources/registerResources.h"
#include "styles/widgetStyles.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

namespace {

// The position of a name is its mode number, which the loops below rely on.
const char* const modeButtons[] = { "generalMode", "curveMode", "attachmentMode" };

// Applies a style function to a throwaway widget to get its text, so the expected styles follow
// the real ones.
QString styleOf(void (*style)(QWidget*))
{
  QWidget widget;
  style(&widget);
  return widget.styleSheet();
}

QPushButton* button(const SwapModeDialog& dialog, const char* name)
{
  return dialog.findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

TEST(SwapModeDialog, CurrentModeIsNamedInItsColourAndCannotBeChosen)
{
  resources::registerResources();
  const QString currentStyle = styleOf(styles::setCurrentModeButtonStyle);
  const QString selectableStyle = styleOf(styles::setModeButtonStyle);
  const struct
  {
    int mode;
    const char* caption;
    QColor colour; // invalid: the default palette's colours stay
  } cases[] = {
    { 0, "当前处于常规模式", QColor(74, 188, 150) },
    { 1, "当前处于牙弓曲线模式", QColor(250, 192, 144) },
    { 2, "当前处于附件模式", QColor(149, 179, 215) },
    { 5, "当前处于常规模式", QColor() },
    { -1, "当前处于常规模式", QColor() },
  };
  for (const auto& c : cases) {
    const SwapModeDialog dialog(c.mode);
    EXPECT_EQ(dialog.windowTitle(), "选择模式");
    const auto* label = dialog.findChild<QLabel*>(QStringLiteral("currentMode"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString::fromUtf8(c.caption)) << c.mode;
    // The colour is set per palette group, so one left out would show when the window loses focus
    // or is disabled.
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
      EXPECT_EQ(label->palette().color(group, QPalette::WindowText),
                c.colour.isValid() ? c.colour : QPalette().color(group, QPalette::WindowText))
        << c.mode;
    for (int index = 0; index < 3; ++index) {
      const QPushButton* modeButton = button(dialog, modeButtons[index]);
      ASSERT_NE(modeButton, nullptr);
      // For 5 or -1 no button matches the current mode, so the three stay enabled and unstyled,
      // and the caption falls back to the general mode.
      const bool known = c.mode >= 0 && c.mode <= 2;
      EXPECT_EQ(modeButton->isEnabled(), index != c.mode) << c.mode << modeButtons[index];
      const QString expectedStyle =
        !known ? QString() : (index == c.mode ? currentStyle : selectableStyle);
      EXPECT_EQ(modeButton->styleSheet(), expectedStyle) << c.mode << modeButtons[index];
    }
  }
}

TEST(SwapModeDialog, ChoosingAModeWritesItsNumberAndAccepts)
{
  const struct
  {
    int current;
    const char* clicked;
    int chosen;
  } cases[] = {
    { 0, "curveMode", 1 }, { 0, "attachmentMode", 2 }, { 1, "generalMode", 0 },
    { 2, "curveMode", 1 }, { 7, "generalMode", 0 },
  };
  for (const auto& c : cases) {
    SwapModeDialog dialog(c.current);
    // -1 is no mode, so a target left unwritten cannot pass for a choice.
    int target = -1;
    dialog.setModeTarget(&target);
    dialog.show();
    button(dialog, c.clicked)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.current << c.clicked;
    EXPECT_EQ(target, c.chosen) << c.current << c.clicked;
  }

  // Without a target, choosing must still accept and not write through a null pointer.
  SwapModeDialog untargeted(0);
  button(untargeted, "attachmentMode")->click();
  EXPECT_EQ(untargeted.result(), QDialog::Accepted);
}

TEST(SwapModeDialog, RejectingLeavesTheTargetUnwritten)
{
  SwapModeDialog dialog(1);
  // A new QDialog already has the result Rejected, so the untouched 42 is the stronger check.
  int target = 42;
  dialog.setModeTarget(&target);
  dialog.show();
  dialog.reject();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(target, 42);
}
