// A report saved over a link is refused: the file the link leads to stays as it was.
#include "../dialogs/ModalResponder.h"

#include "output/PDFDocDialog.h"
#include "output/PDFView.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The painter is ended by hand because the PDF is complete only then. Left to its destructor, it
// would finish after the return value had been taken from the buffer.
QByteArray onePagePdf()
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  QPainter painter(&writer);
  painter.drawText(100, 100, QStringLiteral("page"));
  painter.end();
  return bytes;
}

} // namespace

TEST(ReportCopy, savingOverALinkIsRefusedAndWhatItLeadsToIsKept)
{
  QTemporaryDir dir;
  QTemporaryDir elsewhere;
  ASSERT_TRUE(dir.isValid() && elsewhere.isValid());
  const QString target = elsewhere.filePath(QStringLiteral("own.txt"));
  {
    // The inner scope closes the file, so its text is on disk before the save runs.
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the user's own file");
  }
  const QString link = dir.filePath(QStringLiteral("治疗报告-张三.pdf"));
  ASSERT_TRUE(QFile::link(target, link));

  PDFDocDialog dialog;
  dialog.pdfView()->loadData(onePagePdf());
  dialog.setWindowTitle(QStringLiteral("治疗报告-张三"));
  dialog.show();
  QSignalSpy messages(&dialog, &PDFDocDialog::showMessage);
  ModalResponder<QFileDialog> choose([&](QFileDialog* files) {
    // accept() is protected in QFileDialog but public in QDialog, hence the cast.
    files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(link);
    static_cast<QDialog*>(files)->accept();
  });
  QStringList told;
  ModalResponder<QMessageBox> answer([&](QMessageBox* box) {
    told << box->text();
    // The file dialog asks before replacing; the save itself then refuses.
    QAbstractButton* yes = box->button(QMessageBox::Yes);
    (yes ? yes : box->button(QMessageBox::Ok))->click();
  });
  dialog.findChild<QPushButton*>(QStringLiteral("saveDoc"))->click();

  // last() needs a non-empty list. The replace question may come before the refusal, so only the
  // final box is compared.
  ASSERT_FALSE(told.isEmpty());
  EXPECT_EQ(told.last(), QStringLiteral("无法保存") + link);
  // showMessage reports a successful save, so none may arrive here.
  EXPECT_EQ(messages.count(), 0);
  QFile kept(target);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("the user's own file"));
  // A save that swapped the link for a regular file would also keep the target's text; this check
  // tells the two apart.
  EXPECT_TRUE(QFileInfo(link).isSymLink());
}
