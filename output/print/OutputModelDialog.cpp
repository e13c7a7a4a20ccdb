#include "output/print/OutputModelDialog.h"

#include "output/print/previewModels.h"
#include "output/print/printModels.h"

#include "design/OSGDesignModel.h"

#include <Standard_Failure.hxx>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QMessageBox>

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
  output::mergeAttachments(*m_design, [this] { advance(); });

  PrintExport exporter(*m_design, stages, m_upperLabel, m_lowerLabel, m_outputDir);
  const PrintExport::Result result = exporter.run(range, *this);
  if (result == PrintExport::Result::WriteFailed) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"),
                    (exporter.failedPath().isEmpty() ? m_outputDir : exporter.failedPath()) +
                      QStringLiteral("保存失败，请检查磁盘状态"),
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
  }
  if (result == PrintExport::Result::Cancelled) {
    QMessageBox::information(this, QStringLiteral("提示"), QStringLiteral("文件输出已取消"));
    emit outputEnd();
    close();
    return;
  }
  // A failed write is reported above and is never a finished export.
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
  try {
    output::mergeAttachments(*m_design, [this] { advance(); });
    setRange(teeth + 2);
    return output::buildPreview(*m_design, modelHeight, fixHeight, [this] { advance(); });
  } catch (const Standard_Failure& failure) {
    qWarning() << "print preview failed:" << failure.GetMessageString();
  } catch (const std::exception& failure) {
    qWarning() << "print preview failed:" << failure.what();
  }
  return new osg::Group;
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
