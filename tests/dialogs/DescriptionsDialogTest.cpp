#include "dialogs/DescriptionsDialog.h"

#include "ModalResponder.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>

namespace {

struct Opinion
{
  DescriptionsDialog dialog;
  QSignalSpy finished{ &dialog, &DescriptionsDialog::editFinished };

  Opinion() { dialog.show(); }
  QTextEdit* editor() { return dialog.findChild<QTextEdit*>(QStringLiteral("editDes")); }
  void submit() { dialog.findChild<QPushButton*>(QStringLiteral("pushButton"))->click(); }
};

} // namespace

TEST(DescriptionsDialog, EmptyTextIsRefusedAndTheDialogStays)
{
  Opinion opinion;
  QStringList shown;
  ModalResponder<QMessageBox> responder([&shown](QMessageBox* box) {
    shown << box->windowTitle() + QLatin1Char('|') + box->text();
    box->button(QMessageBox::Ok)->click();
  });
  opinion.submit();
  EXPECT_EQ(shown, QStringList{ "提交失败|未填写内容，请重新填写" });
  EXPECT_EQ(opinion.finished.count(), 0);
  EXPECT_TRUE(opinion.dialog.isVisible());
  EXPECT_EQ(opinion.dialog.windowTitle(), "编辑治疗意见");
}

TEST(DescriptionsDialog, SubmitsThePlainTextUntrimmedAndCloses)
{
  const char* cases[] = {
    "  ",                    // only spaces is not empty
    "\n",                    // nor is a line break
    "第一步 先排齐\n第二步", // several lines stay as typed
    "<b>扩弓</b>",           // markup from a case file is text, shown and sent as is
  };
  for (const char* text : cases) {
    Opinion opinion;
    opinion.dialog.setDescriptions(QString::fromUtf8(text));
    EXPECT_EQ(opinion.editor()->toPlainText(), QString::fromUtf8(text));
    opinion.submit();
    ASSERT_EQ(opinion.finished.count(), 1) << text;
    EXPECT_EQ(opinion.finished.at(0).at(0).toString(), QString::fromUtf8(text));
    EXPECT_EQ(opinion.dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(opinion.dialog.isVisible());
  }
}

TEST(DescriptionsDialog, ClosingWithoutSubmitEmitsNothing)
{
  Opinion opinion;
  opinion.dialog.setDescriptions(QStringLiteral("原意见"));
  opinion.editor()->setPlainText(QStringLiteral("改过但未提交"));
  opinion.dialog.close();
  EXPECT_EQ(opinion.finished.count(), 0);
  EXPECT_EQ(opinion.dialog.result(), QDialog::Rejected);
}

// A case without an opinion stores "（未填写）": the editor shows it as its hint, so what the user
// types is the whole opinion; submitting nothing is still refused.
TEST(DescriptionsDialog, TheUnwrittenOpinionIsAHintNotAText)
{
  Opinion opinion;
  opinion.dialog.setDescriptions(QStringLiteral("（未填写）"));
  EXPECT_TRUE(opinion.editor()->toPlainText().isEmpty());
  EXPECT_EQ(opinion.editor()->placeholderText(), QStringLiteral("（未填写）"));
  opinion.editor()->insertPlainText(QStringLiteral("先排齐上颌"));
  opinion.submit();
  ASSERT_EQ(opinion.finished.count(), 1);
  EXPECT_EQ(opinion.finished.at(0).at(0).toString(), QStringLiteral("先排齐上颌"));
}
