#include "output/print/OutputModelDialog.h"

#include "output/print/previewModels.h"
#include "output/print/printModels.h"

#include "design/OSGDesignModel.h"
#include "geometry/occt/runGuarded.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>

namespace {

// Failures name files and attachments, which come from the case: shown as they are, never as
// markup.
void showFailure(QWidget* parent, const QString& text)
{
  QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), text, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

} // namespace

OutputModelDialog::OutputModelDialog(OSGDesignModel* design, SurfaceText* upperLabel,
                                     SurfaceText* lowerLabel, QString outputDir, QWidget* parent)
  : QProgressDialog(parent)
  , m_design(design)
  , m_upperLabel(upperLabel)
  , m_lowerLabel(lowerLabel)
  , m_outputDir(std::move(outputDir))
{
  setWindowTitle(QStringLiteral("文件输出"));
  setCancelButton(nullptr);
  setFixedWidth(500);
  setFont(QFont(QStringLiteral("微软雅黑")));
  setAutoClose(false);
  setAutoReset(false);
  setMinimumDuration(0);
  setValue(0);
  // The texts name the files written, below the case's folder: shown as written, never as
  // markup.
  auto* label = new QLabel(this);
  label->setTextFormat(Qt::PlainText);
  setLabel(label); // the dialog owns it from here
}

void OutputModelDialog::setRange(int maximum)
{
  setMaximum(maximum);
  setValue(0);
}

void OutputModelDialog::setText(const QString& text)
{
  setLabelText(text);
  QCoreApplication::processEvents();
}

void OutputModelDialog::advance()
{
  setValue(value() + 1);
  QCoreApplication::processEvents();
}

void OutputModelDialog::wait()
{
  QCoreApplication::processEvents();
}

void OutputModelDialog::exportPrintFiles(const PrintStages& stages, const PrintRange& range)
{
  setMaximum(int(m_design->teeth().size()) + 1);
  setValue(0);
  setText(QStringLiteral("正在预处理……"));
  const QStringList unclean = output::mergeAttachments(*m_design, [this] { advance(); });
  if (!unclean.isEmpty()) {
    // An attachment that is not one closed solid would not print as one.
    showFailure(this, QStringLiteral("附件预处理失败，未输出打印文件：") +
                        unclean.join(QStringLiteral("、")));
    emit outputEnd();
    return;
  }

  PrintExport exporter(*m_design, stages, m_upperLabel, m_lowerLabel, m_outputDir);
  const PrintExport::Result result = exporter.run(range, *this);
  if (result == PrintExport::Result::Cancelled) {
    QMessageBox::information(this, QStringLiteral("提示"), QStringLiteral("文件输出已取消"));
    emit outputEnd();
    close();
    return;
  }
  // A failure is told as what failed and is never a finished export.
  if (result != PrintExport::Result::Finished)
    showFailure(this, exporter.failureText());
  finished = result == PrintExport::Result::Finished;
  emit outputEnd();
}

osg::ref_ptr<osg::Group> OutputModelDialog::buildPreview(double modelHeight, double fixHeight)
{
  setWindowTitle(QStringLiteral("打印预览"));
  const int teeth = int(m_design->teeth().size());
  setMaximum(teeth + 1);
  setValue(0);
  setText(QStringLiteral("正在生成预览模型……"));
  osg::ref_ptr<osg::Group> models = new osg::Group;
  // An attachment the clean-up fails on is previewed as it is.
  output::mergeAttachments(*m_design, [this] { advance(); });
  setRange(teeth + 2);
  geometry::runGuarded("print preview", [&] {
    models = output::buildPreview(*m_design, modelHeight, fixHeight, [this] { advance(); });
  });
  return models;
}

void OutputModelDialog::reject()
{
  close();
}

void OutputModelDialog::closeEvent(QCloseEvent* event)
{
  if (cancelRequested_) {
    event->accept();
    return;
  }
  event->ignore();
  if (QMessageBox::question(
        parentWidget(), QStringLiteral("警告"), QStringLiteral("正在输出打印文件，是否取消输出?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
    cancelRequested_ = true;
}
