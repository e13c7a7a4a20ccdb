// The 3D-print command and the panels it switches while a label is picked.
#include "app/MainWindow.h"
#include "app/OpenCase.h"
#include "app/UserPrompts.h"
#include "ui_MainWindow.h"

#include "design/OSGDesignModel.h"
#include "output/print/PrintModelDialog.h"
#include "output/print/PrintStages.h"
#include "scene/DraggerManager.h"
#include "scene/QtOSGScene.h"
#include "scene/SceneViewState.h"
#include "stages/StageManageWidget.h"

#include <QFileInfo>
#include <QToolBar>

#include <cmath>
#include <functional>

void MainWindow::setPanelsEnabled(bool enable)
{
  Ui::MainWindow& ui = *m_ui;
  for (QWidget* panel : std::initializer_list<QWidget*>{ ui.leftTool, ui.rightTool, ui.centerTool,
                                                         ui.vicesplitter, ui.menuBar })
    panel->setEnabled(enable);
  if (StageManageWidget* stages = stageWidget())
    stages->setEnabled(enable);
}

void MainWindow::closePrintDialog()
{
  if (m_printDialog)
    m_printDialog->close();
  m_printDialog = nullptr;
}

void MainWindow::on_actionPrint_triggered()
{
  StageManageWidget* stages = stageWidget();
  QtOSGScene* view = m_ui->sceneView;
  OSGDesignModel* model = m_openCase->designModel();
  if (!stages)
    return;
  double total = 0.0;
  for (double count : stages->stepCounts(true))
    total += std::abs(count);
  if (total < 1.0) {
    m_prompts->warning(this, QStringLiteral("警告"), QStringLiteral("治疗时间小于2周"));
    return;
  }
  if (!model->allAttachmentsOptimized()) {
    if (m_prompts->question(this, QStringLiteral("提示"),
                            QStringLiteral("检测到未优化附件，无法导出打印文件，是否立即优化附件?"),
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes &&
        model->optimizeAttachments())
      on_actionPrint_triggered();
    return;
  }
  if (view->designMode() != GeneralDesignMode) {
    if (m_prompts->question(this, QStringLiteral("提示"),
                            QStringLiteral("即将切换到常规模式以准备打印文件，是否继续?"),
                            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
      return;
    setDesignMode(0);
  }
  closePrintDialog();
  PrintModelDialog::Owner owner;
  owner.designModel = model;
  // The panel moves the case beside itself, and picking a label shows one jaw from the front and
  // picks its tooth; the panel puts the view back when it is done.
  owner.keepView = [view] {
    return std::function<void()>([shown = SceneViewState(*view)] { shown.restore(); });
  };
  owner.setPanelsEnabled = [this](bool enable) { setPanelsEnabled(enable); };
  owner.printStages = [this] {
    StageManageWidget* widget = stageWidget();
    return widget ? printStagesOf(*widget, m_stageMatrices, m_stageAttachments) : PrintStages();
  };
  // The files go beside the case file, in its "打印" folder.
  m_printDialog =
    new PrintModelDialog(owner, QFileInfo(m_currentPath).absolutePath(), int(total), view);
  m_printDialog->setAttribute(Qt::WA_DeleteOnClose);
  // Another stage shown hides the placed labels and may be one the export does not end with:
  // the panel closes rather than show what the export will not do.
  connect(stages, &QTabWidget::currentChanged, m_printDialog, &QWidget::close);
  const int w = m_topToolBar->width();
  m_printDialog->move(int(w * 1.6), 2 * w);
  m_printDialog->show();
  view->draggerManager()->selectDragger("");
}
