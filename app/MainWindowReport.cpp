// The window's case report command.
#include "app/MainWindow.h"

#include "app/OpenCase.h"
#include "app/UserPrompts.h"

#include "output/PDFDocDialog.h"
#include "output/PDFDocOptionDialog.h"
#include "scene/QtOSGScene.h"
#include "scene/SceneViewState.h"

#include "ui_MainWindow.h"

#include <QFileInfo>
#include <QStatusBar>

void MainWindow::on_actionViewReport_triggered()
{
  ReportOptions options;
  PDFDocOptionDialog optionDialog(&options, this);
  if (optionDialog.exec() != QDialog::Accepted)
    return;
  // A read or save finishing while the report is composed would change the case under it.
  if (ioRunning()) {
    m_prompts->warning(this, QStringLiteral("I/O 端口冲突"),
                       QStringLiteral("请等待当前文件加载完成"));
    return;
  }

  QtOSGScene* view = m_ui->sceneView;
  // The report draws the case in views of its own; the user's view is left as it is now.
  const SceneViewState shown(*view);
  view->setContinuousUpdate(false);
  auto* dialog = new PDFDocDialog(this);
  dialog->setCaseFolder(m_currentPath.isEmpty() ? QString()
                                                : QFileInfo(m_currentPath).absolutePath());
  connect(dialog, &PDFDocDialog::showMessage, statusBar(), &QStatusBar::showMessage);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // However the dialog ends, the view draws again.
  connect(dialog, &QDialog::finished, view, [view] { view->setContinuousUpdate(true); });
  dialog->fitToDesktop();
  // Nothing else may be clicked while the report is composed from the open case.
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();

  // Decoded for the report alone, which shows them; the open case keeps them encoded.
  QMap<QString, QImage> pictures;
  for (auto it = m_caseImages.constBegin(); it != m_caseImages.constEnd(); ++it)
    pictures.insert(it.key(), it.value().image());
  ReportCase reportCase;
  reportCase.caseInfo = &m_caseInfo;
  reportCase.caseImages = &pictures;
  reportCase.designModel = m_openCase->designModel();
  reportCase.stageWidget = stageWidget();
  reportCase.stageMatrices = &m_stageMatrices;
  reportCase.stageAttachments = &m_stageAttachments;
  if (!dialog->createReport(options, reportCase)) {
    dialog->close();
    shown.restore();
    return;
  }
  dialog->exec();
  shown.restore();
}
