// The help command shows the manual the build typesets beside the program in the program's
// own PDF view.
#include "app/MainWindow.h"
#include "output/PDFDocDialog.h"
#include "output/PDFDocument.h"
#include "output/PDFView.h"
#include "resources/registerResources.h"

#include <poppler-qt5.h>

#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(HelpManual, theHelpCommandShowsTheTypesetManualWithoutBlocking)
{
  resources::registerResources();
  MainWindow window({});
  window.findChild<QAction*>(QStringLiteral("actionHelpDocument"))->trigger();
  auto* dialog = window.findChild<PDFDocDialog*>();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->isModal());
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("软件使用手册"));
  EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("saveDoc"))->isHidden());
  const PDFDocument* manual = dialog->pdfView()->document();
  ASSERT_TRUE(manual);
  ASSERT_GT(manual->numPages(), 0);
  // The Chinese text reads back exactly, so the manual's face maps its glyphs to the text.
  QString text;
  for (int i = 0; i < manual->numPages(); ++i)
    text += manual->page(i)->text(QRectF());
  for (const char* expected : { "Sorvane System 软件使用手册", "查看治疗报告", "创建报告" })
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  dialog->close();
}
