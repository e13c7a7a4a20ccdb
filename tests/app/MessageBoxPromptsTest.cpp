#include "app/MessageBoxPrompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

namespace {

constexpr QChar zeroWidthSpace(0x200B);

bool isIdeograph(QChar c)
{
  return c.unicode() >= 0x2E80;
}

// A line may end after a break character or next to an ideograph, never inside a word.
bool endsAtSensiblePoint(const QString& text, int end)
{
  const QChar before = text.at(end - 1);
  const QChar after = text.at(end);
  return before == zeroWidthSpace || before.isSpace() || before == QLatin1Char('-') ||
         isIdeograph(before) || isIdeograph(after);
}

} // namespace

// The load-failure text with a long path: the box shows the text unchanged, as plain text, and
// wraps it at separators so no line runs past the box or breaks a word.
TEST(MessageBoxPrompts, LongPathsWrapAtSeparatorsAndKeepTheirText)
{
  const QString path = QStringLiteral(
    "/home/clinic/Documents/patients/<b>2024</b>/zhang_san_upper_lower_final_version_exported_"
    "from_the_clinic_server_archive_folder_number_two_after_review_exported_again.ivex");
  const QString text = path + QStringLiteral("与此版本的Sorvane System不兼容");

  QString shown;
  Qt::TextFormat format = Qt::AutoText;
  QFont font;
  int width = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_TRUE(box);
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label) {
      shown = label->text();
      format = label->textFormat();
      font = label->font();
      width = label->contentsRect().width();
    }
    box->done(QMessageBox::Ok);
  });
  MessageBoxPrompts().warning(nullptr, QStringLiteral("加载失败"), text);

  EXPECT_EQ(QString(shown).remove(zeroWidthSpace), text);
  EXPECT_EQ(format, Qt::PlainText);
  ASSERT_GT(width, 0);

  QTextLayout layout(shown, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
    line.setLineWidth(width);
  layout.endLayout();
  ASSERT_GT(layout.lineCount(), 2);
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    const QString lineText = shown.mid(line.textStart(), line.textLength());
    EXPECT_LE(line.naturalTextWidth(), width) << lineText.toStdString();
    if (i + 1 < layout.lineCount()) {
      EXPECT_TRUE(endsAtSensiblePoint(shown, line.textStart() + line.textLength()))
        << lineText.toStdString();
    }
  }
}

// Escape answers a question in the way that keeps things as they are: Cancel where the box
// offers it (the questions that guard unsaved work), No otherwise.
TEST(MessageBoxPrompts, EscapeAnswersCancelWhereOfferedAndNoOtherwise)
{
  const struct
  {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton escaped;
  } cases[] = {
    { QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel },
    { QMessageBox::Yes | QMessageBox::No, QMessageBox::No },
  };
  for (const auto& entry : cases) {
    bool pressed = false;
    QTimer::singleShot(0, [&pressed] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_TRUE(box);
      QTest::keyClick(box, Qt::Key_Escape);
      pressed = true;
    });
    EXPECT_EQ(MessageBoxPrompts().question(nullptr, QStringLiteral("警告：文件更改未保存"),
                                           QStringLiteral("是否保存当前文件?"), entry.buttons),
              entry.escaped);
    EXPECT_TRUE(pressed);
  }
}
