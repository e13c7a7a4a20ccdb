// The report option dialog, the PDF document and page view, and the report dialog's save,
// print, reader and close flows, on Qt's offscreen platform.
#include "../dialogs/ModalResponder.h"

#include "output/PDFDocDialog.h"
#include "output/PDFDocOptionDialog.h"
#include "output/PDFDocument.h"
#include "output/PDFView.h"

#include <poppler-qt5.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "QtPrinters.h"

namespace {

// Builds a PDF in memory with the given number of A4 pages, each bearing its one-based number.
QByteArray pdfBytes(int pages)
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setPageSize(QPageSize(QPageSize::A4));
  QPainter painter(&writer);
  for (int i = 0; i < pages; ++i) {
    // The writer starts on a first page of its own, so three pages take two newPage() calls.
    // Calling it for i = 0 as well would leave a blank page in front.
    if (i > 0)
      writer.newPage();
    painter.drawText(100, 100, QStringLiteral("page %1").arg(i + 1));
  }
  painter.end();
  return bytes;
}

int pageCountOf(const QString& path)
{
  // load() gives null for a missing or unreadable file. The -1 keeps that apart from any real page
  // count, so a comparison with an expected count fails instead of crashing.
  std::unique_ptr<Poppler::Document> document(Poppler::Document::load(path));
  return document ? document->numPages() : -1;
}

// Returns null when no child button has that name; the callers use the result unchecked.
QPushButton* button(QWidget* parent, const char* name)
{
  return parent->findChild<QPushButton*>(QString::fromLatin1(name));
}

// A report dialog showing a three-page document under the title of patient `name`.
std::unique_ptr<PDFDocDialog> reportDialog(const QString& name)
{
  auto dialog = std::make_unique<PDFDocDialog>();
  dialog->pdfView()->loadData(pdfBytes(3));
  // The title matters beyond display: the file names proposed for saving and used for the reader
  // copy are built from it.
  dialog->setWindowTitle(QStringLiteral("治疗报告-") + name);
  dialog->show();
  return dialog;
}

} // namespace

TEST(PDFDocument, pagesComeFromBytesOrAFileAndAnythingElseGivesNone)
{
  const PDFDocument fromBytes(pdfBytes(3));
  EXPECT_EQ(fromBytes.numPages(), 3);
  EXPECT_TRUE(fromBytes.fileName().isEmpty());
  // Page indexes start at zero, so 2 is the last of three pages and 3 is already past the end.
  EXPECT_NE(fromBytes.page(2), nullptr);
  EXPECT_EQ(fromBytes.page(3), nullptr);

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("two.pdf"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(pdfBytes(2));
  // Closing flushes the bytes before the documents below open the same path.
  file.close();
  const PDFDocument first(path);
  const PDFDocument second(path);
  EXPECT_EQ(first.numPages(), 2);
  // Both documents are alive here, so different pointers show that each one has page objects of
  // its own even for the same file.
  EXPECT_NE(first.page(0), second.page(0));

  for (const PDFDocument* broken :
       { new PDFDocument(QByteArray("not a pdf")), new PDFDocument(dir.filePath("missing.pdf")) }) {
    EXPECT_EQ(broken->numPages(), 0);
    EXPECT_EQ(broken->page(0), nullptr);
    delete broken;
  }
}

TEST(PDFView, keepsOnlyPagesNearTheTopOfTheViewAndShowsNothingForABrokenDocument)
{
  PDFView view;
  view.resize(600, 800);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.loadData(pdfBytes(15));
  EXPECT_EQ(view.currentPage(), 0);
  // Ten pixels below the top edge of page 10 puts that page, and not the end of page 9, at the top
  // of the view.
  view.verticalScrollBar()->setValue(view.pageRects().at(10).top() + 10);
  // repaint() draws at once, so the cache is read after the view has painted at its new position.
  view.viewport()->repaint();
  EXPECT_EQ(view.currentPage(), 10);
  const QList<int> cached = view.cachedPages();
  EXPECT_TRUE(cached.contains(10));
  for (int page : cached)
    EXPECT_LE(std::abs(page - 10), 5) << page;

  // Loading a broken document must also drop the pages cached from the previous one.
  view.loadData(QByteArray("garbage"));
  EXPECT_EQ(view.currentPage(), -1);
  view.viewport()->repaint();
  EXPECT_TRUE(view.cachedPages().isEmpty());
}

TEST(PDFDocOptionDialog, acceptsOnlyWithASectionChosen)
{
  // The dialog gets a pointer to the options and writes the choices there, so the map is declared
  // first and outlives it. An empty map ends up with five sections, all chosen.
  ReportOptions options;
  {
    PDFDocOptionDialog dialog(&options);
    button(&dialog, "finish")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  EXPECT_EQ(options.size(), 5u);
  for (const auto& entry : options)
    EXPECT_TRUE(entry.second) << entry.first.toStdString();

  ReportOptions none;
  PDFDocOptionDialog dialog(&none);
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
    box->setChecked(false);
  QString warning;
  ModalResponder<QMessageBox> ok([&](QMessageBox* box) {
    warning = box->windowTitle() + QLatin1Char('|') + box->text();
    box->accept();
  });
  // With nothing ticked, finish warns and the dialog is not accepted. The same dialog then goes
  // through once one box is ticked.
  button(&dialog, "finish")->click();
  EXPECT_EQ(warning, QStringLiteral("警告|请至少选择一项内容"));
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  dialog.findChild<QCheckBox*>(QStringLiteral("modelPicture"))->setChecked(true);
  button(&dialog, "finish")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Entries for unticked sections hold false, so a reader of the map has to look at the value and
  // not just at whether the key exists.
  for (const auto& entry : none)
    EXPECT_EQ(entry.second, entry.first == QStringLiteral("模型视图"));

  // A choice already in the map survives construction; the default of true applies only to
  // sections without an entry.
  ReportOptions preset{ { QStringLiteral("基本信息"), false } };
  PDFDocOptionDialog keeping(&preset);
  EXPECT_FALSE(preset.at(QStringLiteral("基本信息")));
}

TEST(PDFDocDialog, theManualShowsOnlyTheReaderButtonAndNeverAsksToSave)
{
  PDFDocDialog dialog;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("manual.pdf"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(pdfBytes(2));
  file.close();
  dialog.showManual(path);
  dialog.show();
  // isHidden() looks at the button's own state, not at whether its parents are on screen.
  EXPECT_TRUE(button(&dialog, "saveDoc")->isHidden());
  EXPECT_TRUE(button(&dialog, "printDoc")->isHidden());
  EXPECT_FALSE(button(&dialog, "defaultProg")->isHidden());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("软件使用手册"));
  EXPECT_EQ(dialog.findChild<QStackedWidget*>()->currentIndex(), 1);
  EXPECT_EQ(dialog.pdfView()->document()->numPages(), 2);
  // Would dismiss a save prompt if one appeared, so that a failure shows up as a count instead of
  // a test stuck in a modal box.
  ModalResponder<QMessageBox> none([](QMessageBox* box) { box->reject(); });
  dialog.close();
  EXPECT_EQ(none.answered(), 0);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(PDFDocDialog, closingOrEscapeAsksToSaveUntilSaved)
{
  QTemporaryDir dir;
  // Escape reaches QDialog through reject() and close() through the close event, so both routes
  // are tried.
  for (const bool escape : { false, true }) {
    auto dialog = reportDialog(QStringLiteral("张三"));
    QStringList asked;
    ModalResponder<QMessageBox> no([&](QMessageBox* box) {
      asked << box->windowTitle() + QLatin1Char('|') + box->text();
      box->button(QMessageBox::No)->click();
    });
    if (escape)
      QTest::keyClick(dialog.get(), Qt::Key_Escape);
    else
      dialog->close();
    // Comparing with a one-item list also proves that the question comes only once per closing.
    EXPECT_EQ(asked, QStringList{ QStringLiteral("提示|是否保存报告?") });
    EXPECT_FALSE(dialog->isVisible());
    // Declining to save still ends the dialog as accepted.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
  }

  // Yes, then a cancelled file dialog: closed, nothing written.
  auto cancelled = reportDialog(QStringLiteral("张三"));
  ModalResponder<QMessageBox> yes([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
  ModalResponder<QFileDialog> cancel([](QFileDialog* files) { files->reject(); });
  cancelled->close();
  EXPECT_EQ(cancel.answered(), 1);
  EXPECT_FALSE(cancelled->isVisible());
}

TEST(PDFDocDialog, savingWritesTheShownDocumentUnderASafeNameAndEndsThePrompt)
{
  QTemporaryDir dir;
  auto dialog = reportDialog(QStringLiteral("../张三"));
  QSignalSpy messages(dialog.get(), &PDFDocDialog::showMessage);
  const QString path = dir.filePath(QStringLiteral("saved.pdf"));
  QString proposed;
  ModalResponder<QFileDialog> choose([&](QFileDialog* files) {
    // value(0) gives an empty string instead of failing when nothing is selected.
    proposed = QFileInfo(files->selectedFiles().value(0)).fileName();
    // Typed, as a user would: selectFile changes folders through the dialog's model, which
    // loads them in the background and can still be on the old one when the dialog accepts.
    files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
    static_cast<QDialog*>(files)->accept();
  });
  button(dialog.get(), "saveDoc")->click();
  // Each of the two dots and the slash in "../" becomes an underscore, which makes the three
  // before the name.
  EXPECT_EQ(proposed, QStringLiteral("治疗报告-___张三.pdf"));
  EXPECT_EQ(pageCountOf(path), 3);
  ASSERT_EQ(messages.count(), 1);
  EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("保存 %1 成功").arg(path));

  // Once saved, closing must not ask again.
  ModalResponder<QMessageBox> none([](QMessageBox* box) { box->reject(); });
  dialog->close();
  EXPECT_EQ(none.answered(), 0);
}

TEST(PDFDocDialog, printsThePageRangeOrEveryPage)
{
  QTemporaryDir dir;
  auto dialog = reportDialog(QStringLiteral("张三"));
  // Ranges are one-based and inclusive. 0, 0 stands for no range and prints all three pages; 2 to
  // 3 gives two; 3 to 9 is cut at the last page and gives one.
  const struct
  {
    int from;
    int to;
    int pages;
  } cases[] = { { 0, 0, 3 }, { 2, 3, 2 }, { 3, 9, 1 } };
  for (const auto& c : cases) {
    const QString path = dir.filePath(QStringLiteral("print-%1-%2.pdf").arg(c.from).arg(c.to));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    if (c.from > 0) {
      printer.setPrintRange(QPrinter::PageRange);
      printer.setFromTo(c.from, c.to);
    }
    // The file is read while the printer still exists, so printDocument() has to finish the output
    // before it returns.
    dialog->printDocument(&printer);
    EXPECT_EQ(pageCountOf(path), c.pages) << c.from << "-" << c.to;
  }

  QSignalSpy messages(dialog.get(), &PDFDocDialog::showMessage);
  ModalResponder<QPrintDialog> reject([](QPrintDialog* print) { print->reject(); });
  button(dialog.get(), "printDoc")->click();
  EXPECT_EQ(reject.answered(), 1);
  // A rejected print dialog must not be reported as a finished print.
  EXPECT_EQ(messages.count(), 0);
}

TEST(PDFDocDialog, theReaderCopyIsNamedAfterTheTitleInTheDataFolder)
{
  auto dialog = reportDialog(QStringLiteral("a/../b"));
  // Accepts a message box if one comes up; the test does not demand one.
  ModalResponder<QMessageBox> ok([](QMessageBox* box) { box->accept(); });
  button(dialog.get(), "defaultProg")->click();
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // The four characters of "/../" turn into four underscores, so the title cannot lead the copy
  // out of the data folder.
  EXPECT_EQ(pageCountOf(folder + QStringLiteral("/治疗报告-a____b.pdf")), 3);
  // Counts every PDF in the folder, so the check holds only if no other one is there beforehand.
  EXPECT_EQ(QDir(folder).entryList({ QStringLiteral("*.pdf") }).size(), 1);
}
