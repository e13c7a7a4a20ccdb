/*
 * Shows the PDF held by the embedded view and writes it to disk, prints it or opens it in the
 * desktop's reader. Saving, printing and opening each fetch the document from the view and do
 * nothing while it has none. Saving and opening share writeDocument(), the one with a path the
 * user picks, the other with a path in the application's data folder. Closing depends on two
 * flags: while a report is composed it only raises a stop request, which the composition polls;
 * otherwise it offers to save, unless a save, the manual or a stopped report has switched the
 * question off.
 */
#include "output/PDFDocDialog.h"

#include "output/OffScreenRender.h"
#include "output/PDFDocument.h"
#include "output/PDFView.h"
#include "output/reportTables.h"

#include "platform/OwnFileWriter.h"
#include "platform/appSettings.h"
#include "platform/defaultUserFolder.h"
#include "platform/safeFileName.h"

#include "ui_PDFDocDialog.h"

#include <poppler-qt5.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDesktopWidget>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace {

// Converts straight into the writer's device. commit() is reached only after a successful
// conversion, so a failed one returns false with nothing committed. The caller owns the converter
// that pdfConverter() returns, hence the unique_ptr.
bool writeDocument(Poppler::Document* document, const QString& path)
{
  if (!document)
    return false;
  platform::OwnFileWriter file(path);
  if (!file.open())
    return false;
  std::unique_ptr<Poppler::PDFConverter> converter(document->pdfConverter());
  converter->setOutputDevice(file.device());
  return converter->convert() && file.commit();
}

// Where the save dialog starts when the user chose no folder.
QString defaultSaveFolder(const QString& caseFolder)
{
  return platform::defaultUserFolder(QCoreApplication::applicationDirPath(), caseFolder);
}

} // namespace

PDFDocDialog::PDFDocDialog(QWidget* parent)
  : QDialog(parent)
  , m_ui(std::make_unique<Ui::PDFDocDialog>())
  , m_saveFolder(platform::appSettings()->value(QStringLiteral("userDirPath")).toString())
{
  // setupUi() connects slots such as on_saveDoc_clicked by widget name, so a button renamed in the
  // form loses its slot.
  m_ui->setupUi(this);
  m_ui->stackedWidget->setCurrentIndex(0);
}

PDFDocDialog::~PDFDocDialog() = default;

PDFView* PDFDocDialog::pdfView() const
{
  return m_ui->frame;
}

QString PDFDocDialog::documentFileName() const
{
  return platform::safeFileName(windowTitle());
}

void PDFDocDialog::fitToDesktop()
{
  const QRect desktop = QApplication::desktop()->geometry();
  resize(static_cast<int>(desktop.width() * 0.6), static_cast<int>(desktop.height() * 0.8));
}

void PDFDocDialog::showManual(const QString& path)
{
  m_ui->saveDoc->hide();
  m_ui->printDoc->hide();
  m_ui->frame->loadFile(path);
  m_ui->stackedWidget->setCurrentIndex(1);
  // The manual is not the user's work, so closing must not offer to save it.
  m_skipSavePrompt = true;
  setWindowTitle(QStringLiteral("软件使用手册"));
}

void PDFDocDialog::on_saveDoc_clicked()
{
  const PDFDocument* document = m_ui->frame->document();
  if (!document)
    return;
  const QString folder = m_saveFolder.isEmpty() ? defaultSaveFolder(m_caseFolder) : m_saveFolder;
  const QString path = QFileDialog::getSaveFileName(
    this, QStringLiteral("保存报告"),
    folder + QDir::separator() + documentFileName() + QStringLiteral(".pdf"),
    QStringLiteral("PDF文件(*.pdf)"));
  if (path.isEmpty())
    return;
  if (writeDocument(document->popplerDocument(), path)) {
    emit showMessage(QStringLiteral("保存 %1 成功").arg(path), 0);
    // Set only after a successful write: a cancelled file dialog or a failed write leaves the
    // question on closing in place.
    m_skipSavePrompt = true;
  } else {
    // The path carries the patient's name: it is shown as written, never as markup.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), QStringLiteral("无法保存") + path,
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
  }
}

void PDFDocDialog::on_printDoc_clicked()
{
  if (!m_ui->frame->document())
    return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted)
    return;
  printDocument(&printer);
  emit showMessage(QStringLiteral("打印 %1 完成").arg(windowTitle()), 0);
}

void PDFDocDialog::printDocument(QPrinter* printer) const
{
  const PDFDocument* document = m_ui->frame->document();
  if (!document)
    return;
  int first = 1;
  int last = document->numPages();
  // A fromPage() of 0 means that no range was set. In an 8-page document the range 3 to 10 prints
  // pages 3 to 8, and a range from 3 with no end also runs to page 8.
  if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
    first = printer->fromPage();
    last = std::min(printer->toPage() > 0 ? printer->toPage() : last, last);
  }
  QPainter painter;
  if (!painter.begin(printer))
    return;
  const double dpiX = report::printResolution(printer->physicalDpiX());
  const double dpiY = report::printResolution(printer->physicalDpiY());
  for (int number = first; number <= last; ++number) {
    // begin() has already opened the first sheet, so a new one is needed only between pages.
    if (number != first)
      printer->newPage();
    // The view's pages count from 0, so printed page 3 is page(2). The image is scaled to the
    // whole window; the resolution therefore changes its sharpness, not its size.
    if (Poppler::Page* page = document->page(number - 1))
      painter.drawImage(painter.window(), page->renderToImage(dpiX, dpiY));
  }
  painter.end();
}

void PDFDocDialog::on_defaultProg_clicked()
{
  const PDFDocument* document = m_ui->frame->document();
  if (!document)
    return;
  // The reader needs a file on disk. This copy does not count as saving, so closing still asks.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(folder);
  const QString path = folder + QDir::separator() + documentFileName() + QStringLiteral(".pdf");
  if (!writeDocument(document->popplerDocument(), path)) {
    QMessageBox::warning(this, QStringLiteral("错误"), QStringLiteral("无法加载本地文件"));
    return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
    QMessageBox::warning(this, QStringLiteral("错误"), QStringLiteral("无法调用默认PDF文档阅读器"));
}

void PDFDocDialog::on_cancelReport_clicked()
{
  // The click arrives inside the processEvents() call of progressStep(), which checks the flag as
  // soon as that call returns.
  if (m_composing)
    m_stopRequested = true;
}

void PDFDocDialog::closeEvent(QCloseEvent* event)
{
  // Closing while composing asks the composition to stop; the dialog closes once it has.
  if (m_composing) {
    m_stopRequested = true;
    event->ignore();
    return;
  }
  if (!m_skipSavePrompt &&
      QMessageBox::question(this, QStringLiteral("提示"), QStringLiteral("是否保存报告?"),
                            QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No) == QMessageBox::Yes)
    on_saveDoc_clicked();
  event->accept();
  // Ends the dialog directly and not through QDialog::closeEvent(), which calls reject() and would
  // lead back to close().
  accept();
}

void PDFDocDialog::reject()
{
  // Escape ends the dialog exactly as closing it does.
  close();
}
