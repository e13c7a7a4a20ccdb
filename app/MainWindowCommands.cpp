// The main window's view commands: trims, view presets, jaw display, the display tools, compare,
// measure, occlusion and full screen.
#include "app/MainWindow.h"

#include "stages/OSGAnimationModel.h"

#include "app/OpenCase.h"
#include "app/QtOSGSceneSink.h"
#include "app/windowMetrics.h"
#include "scene/QtOSGScene.h"
#include "scene/SceneManipulator.h"
#include "stages/StageManageWidget.h"

#include "ui_MainWindow.h"

#include <QCheckBox>
#include <QDebug>
#include <QTreeWidgetItem>

namespace {

// The camera manipulator's view presets.
enum ViewPreset
{
  LeftView = 0,
  RightView = 1,
  TopView = 2,
  BottomView = 3,
  FrontView = 4,
  BackView = 5,
};

bool isUpperToothText(const QString& text)
{
  return text.contains(QStringLiteral("上左")) || text.contains(QStringLiteral("上右"));
}

} // namespace

StageManageWidget* MainWindow::stageWidget() const
{
  const auto* sink = dynamic_cast<const QtOSGSceneSink*>(m_sceneSink.get());
  return sink ? sink->stageWidget() : nullptr;
}

void MainWindow::on_actionXTrimUp_triggered()
{
  m_ui->sceneView->trimModel(true, 1);
}

void MainWindow::on_actionYTrimUp_triggered()
{
  m_ui->sceneView->trimModel(true, 2);
}

void MainWindow::on_actionZTrimUp_triggered()
{
  m_ui->sceneView->trimModel(true, 3);
}

void MainWindow::on_actionXTrimDown_triggered()
{
  m_ui->sceneView->trimModel(false, 1);
}

void MainWindow::on_actionYTrimDown_triggered()
{
  m_ui->sceneView->trimModel(false, 2);
}

void MainWindow::on_actionZTrimDown_triggered()
{
  m_ui->sceneView->trimModel(false, 3);
}

void MainWindow::on_actionClearMatrix_triggered()
{
  m_ui->sceneView->clearToothDesign();
}

void MainWindow::setViewPreset(int view)
{
  m_ui->sceneView->manipulator()->setView(view);
  m_ui->sceneView->update();
}

void MainWindow::on_actionLeftView_triggered()
{
  setViewPreset(LeftView);
}

void MainWindow::on_actionRightView_triggered()
{
  setViewPreset(RightView);
}

void MainWindow::on_actionTopView_triggered()
{
  setViewPreset(TopView);
}

void MainWindow::on_actionBottomView_triggered()
{
  setViewPreset(BottomView);
}

void MainWindow::on_actionFrontView_triggered()
{
  setViewPreset(FrontView);
}

void MainWindow::on_actionBackView_triggered()
{
  setViewPreset(BackView);
}

void MainWindow::on_actionHomeView_triggered()
{
  m_ui->sceneView->homeView();
}

void MainWindow::setJawRowsHidden(const std::function<bool(const QString&)>& hidden)
{
  QTreeWidget* tree = m_ui->treeView;
  for (int row = 0; row < tree->topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = tree->topLevelItem(row);
    // The box's own signal hides the tooth, so the tree and the view stay in step.
    if (auto* box = qobject_cast<QCheckBox*>(tree->itemWidget(item, 1)))
      box->setChecked(hidden(item->text(0)));
  }
}

// The tree's boxes follow through `jawsShown`, also when the view switches the jaws by itself.
void MainWindow::on_actionLowerModle_triggered()
{
  m_ui->sceneView->showLowerJaw();
  qDebug().noquote() << "切换下颌视图";
}

void MainWindow::on_actionUpperModle_triggered()
{
  m_ui->sceneView->showUpperJaw();
  qDebug().noquote() << "切换上颌视图";
}

void MainWindow::on_actionAllModle_triggered()
{
  m_ui->sceneView->showAllJaws();
  qDebug().noquote() << "切换全颌视图";
}

void MainWindow::jawsShown(DisPlayMode mode)
{
  switch (mode) {
    case LowerJawOnly:
      setJawRowsHidden(isUpperToothText);
      break;
    case UpperJawOnly:
      setJawRowsHidden([](const QString& text) { return !isUpperToothText(text); });
      break;
    default:
      setJawRowsHidden([](const QString&) { return false; });
      break;
  }
}

void MainWindow::changeDisplayMode(DisPlayMode mode)
{
  switch (mode) {
    case LowerJawOnly:
      on_actionLowerModle_triggered();
      break;
    case UpperJawOnly:
      on_actionUpperModle_triggered();
      break;
    case BothJaws:
      on_actionAllModle_triggered();
      break;
    default:
      break;
  }
}

void MainWindow::on_actionActiveCompare_triggered(bool checked)
{
  if (checked)
    m_ui->sceneView->enterCompareMode();
  else
    m_ui->sceneView->exitCompareMode();
}

void MainWindow::on_actionOrignalCurve_triggered(bool checked)
{
  if (checked)
    m_ui->sceneView->showOriginalCurve();
  else
    m_ui->sceneView->hideOriginalCurve();
}

void MainWindow::on_actionMeasure_triggered(bool checked)
{
  if (checked)
    m_ui->sceneView->enterMeasureMode();
  else
    m_ui->sceneView->clearMeasurement();
}

void MainWindow::setDisplayTool(DisplayTools tool, bool on)
{
  QtOSGScene* view = m_ui->sceneView;
  switch (tool) {
    case SHOWCURVE:
      on ? view->showArchCurve() : view->hideArchCurve();
      break;
    case SHOWCOLL:
      on ? view->showStripping() : view->hideStripping();
      break;
    case SHOWNUM:
      on ? view->showToothNumbers() : view->hideToothNumbers();
      break;
  }
  // An overlay shows the teeth of its moment: the animation stops there.
  if (on && view->hasModel("ANIMATIONMODEL") && m_openCase->animationModel()->isPlaying())
    m_ui->player->setPlaying(false);
}

void MainWindow::on_actionShowCurve_triggered(bool checked)
{
  setDisplayTool(SHOWCURVE, checked);
}

void MainWindow::on_actionShowStripping_triggered(bool checked)
{
  setDisplayTool(SHOWCOLL, checked);
}

void MainWindow::on_actionShowNumber_triggered(bool checked)
{
  setDisplayTool(SHOWNUM, checked);
}

void MainWindow::clearDisplayTools(DisplayTools tool)
{
  Ui::MainWindow& ui = *m_ui;
  QAction* const actions[] = { ui.actionShowCurve, ui.actionShowStripping, ui.actionShowNumber };
  if (tool < SHOWCURVE || tool > SHOWNUM)
    return;
  setDisplayTool(tool, false);
  actions[tool]->setChecked(false);
}

void MainWindow::on_actionOcclusion_triggered(bool checked)
{
  QtOSGScene* view = m_ui->sceneView;
  if (!checked) {
    view->runOcclusionCheck(false);
    return;
  }
  view->showAllJaws();
  // A refused check shows its own message; the button must not claim it is on.
  if (!view->runOcclusionCheck(true))
    m_ui->actionOcclusion->setChecked(false);
}

// Full screen or not, the strip stands on the view's bottom edge.
void MainWindow::placeStageWidget(bool /*fullScreen*/)
{
  StageManageWidget* stages = stageWidget();
  if (!stages)
    return;
  // The strip follows the view's height as the window reaches its new state; placed at the
  // final height now, it would hang below the view until then.
  const QSize desktop = app::desktopSize();
  stages->move(int(desktop.width() * app::stageTabsLeftShare),
               m_ui->sceneView->height() - app::stageTabsBottomOffset);
}

void MainWindow::on_actionFullScreen_triggered(bool checked)
{
  Ui::MainWindow& ui = *m_ui;
  if (checked)
    showFullScreen();
  else
    showMaximized();
  ui.statusBar->setVisible(!checked);
  ui.menuBar->setVisible(!checked);
  placeStageWidget(checked);
  qDebug().noquote() << (checked ? "进入全屏显示" : "退出全屏显示");
}
