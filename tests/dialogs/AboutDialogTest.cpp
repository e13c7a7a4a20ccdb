/*
 * Builds the about dialog once, without showing it, and compares its labels with the functions
 * that supply the values. Labels are found by object name, so renaming one in the dialog breaks
 * the lookup here.
 */
#include "dialogs/AboutDialog.h"
#include "dialogs/productIdentity.h"
#include "dialogs/systemInfo.h"
#include "resources/registerResources.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>
#include <QSysInfo>

namespace {

// A missing label yields a marker text instead of a null dereference, so the comparison fails and
// names the label.
QString labelText(const AboutDialog& dialog, const char* name)
{
  const auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
  return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

} // namespace

TEST(AboutDialog, FillsEveryValueOnceAtConstruction)
{
  resources::registerResources();
  const AboutDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "关于");
  EXPECT_EQ(dialog.size(), QSize(514, 469));
  EXPECT_EQ(labelText(dialog, "name"), dialogs::productName());
  // The word size is the build's own, with full-width parentheses.
  EXPECT_EQ(labelText(dialog, "version"),
            dialogs::productVersion() +
              QStringLiteral("（%1位）").arg(static_cast<int>(QSysInfo::WordSize)));

  EXPECT_EQ(labelText(dialog, "sysver"), QSysInfo::prettyProductName());
  EXPECT_EQ(labelText(dialog, "syskernal"), QSysInfo::kernelVersion());
  EXPECT_EQ(labelText(dialog, "cpuinfo"), dialogs::getCpuInfo());
  EXPECT_EQ(labelText(dialog, "totalmemory"), dialogs::getMemoryInfo());
  // Memory use changes between two readings, so the form is checked and not the number.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,3}%$"))
                .match(labelText(dialog, "memoryper"))
                .hasMatch())
    << labelText(dialog, "memoryper").toStdString();
  EXPECT_EQ(labelText(dialog, "screeninf"), dialogs::getScreenInfo());

  // Without a display there is no OpenGL and the three values are empty; either way the
  // placeholder is replaced.
  const dialogs::OpenGlStrings gl = dialogs::getOpenGlStrings();
  // The strings are queried a second time here and must match what the dialog got when it was
  // built.
  EXPECT_EQ(labelText(dialog, "glinfo"), gl.renderer);
  EXPECT_EQ(labelText(dialog, "glversion"), gl.version);
  EXPECT_EQ(labelText(dialog, "glcorp"), gl.vendor);
  // This is the placeholder text; a label still showing it was never filled.
  for (const QLabel* label : dialog.findChildren<QLabel*>())
    EXPECT_NE(label->text(), "获取失败") << label->objectName().toStdString();

  const auto* url = dialog.findChild<QLabel*>(QStringLiteral("url"));
  ASSERT_NE(url, nullptr);
  // With this set, QLabel opens a clicked link itself instead of emitting linkActivated.
  EXPECT_TRUE(url->openExternalLinks());
  EXPECT_TRUE(url->text().startsWith(QStringLiteral("官方网站：<a href=\"http")));
}
