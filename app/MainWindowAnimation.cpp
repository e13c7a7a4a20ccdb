// The window's animation mode: the stage animation played in place of the design.
#include "app/MainWindow.h"

#include "app/OpenCase.h"
#include "app/QtOSGSceneSink.h"
#include "design/OSGDesignModel.h"
#include "design/WorkingStage.h"
#include "scene/QtOSGScene.h"
#include "stages/AnimationWidget.h"
#include "stages/OSGAnimationModel.h"
#include "stages/OSGAnimationModelPort.h"
#include "stages/StageManageWidget.h"

#include "ui_MainWindow.h"

#include <QWidgetAction>

#include <utility>

namespace {

// Switches the window between the design and its stage animation. The toggle handler drives both
// directions: on entry it has the view build the animation, clears the panels away, locks the
// design actions and starts the player; on exit it undoes these steps. The port set up here hands
// the animation model a callback that collects the design model and the stage sequence. Ticks
// removed on entry wait in m_hiddenForAnimation until the exit, which reads them to decide what to
// show again.
constexpr int fullStretch = 100;
// While the animation shows, the view and the player share 100 parts, 94 to 6; on exit the view
// takes 100 and the player 0.
constexpr int playerViewStretch = 94;
constexpr int playerStretch = 6;

} // namespace

void MainWindow::installAnimationPort()
{
  QtOSGScene* view = m_ui->sceneView;
  // Runs when the port calls it, not here, so it sees the stage tabs and matrices of that moment.
  // Without tabs or a design it returns a source with nothing filled in.
  auto source = [this, view] {
    OSGAnimationModelPort::Source source;
    StageManageWidget* stages = stageWidget();
    if (!stages || !view->hasModel("DESIGNMODEL"))
      return source;
    source.designModel = m_openCase->designModel();
    source.stages = stageSequence(m_stageMatrices, m_stageAttachments, stages->workingStage(),
                                  stages->stepCounts(true));
    return source;
  };
  m_animationPort =
    std::make_unique<OSGAnimationModelPort>(m_openCase->animationModel(), std::move(source), this);
  // The view gets a plain pointer; the window keeps ownership.
  view->setAnimationModelPort(m_animationPort.get());
}

void MainWindow::setDesignToolsForAnimation(bool animation)
{
  Ui::MainWindow& ui = *m_ui;
  m_autoDesignAction->setEnabled(!animation);
  for (QAction* action : { ui.actionSwapDesignMode, ui.actionFillet, ui.actionOcclusion,
                           ui.menuEdit->menuAction(), ui.actionPrint })
    action->setEnabled(!animation);
  // The exit reads the ticks of these two to restore the layout, so they must not change during
  // the animation.
  ui.actionSideBar->setEnabled(!animation);
  ui.actionFullScreen->setEnabled(!animation);
}

void MainWindow::hideDisplayToolsForAnimation()
{
  Ui::MainWindow& ui = *m_ui;
  const std::pair<QAction*, DisplayTools> tools[] = { { ui.actionShowCurve, SHOWCURVE },
                                                      { ui.actionShowStripping, SHOWCOLL },
                                                      { ui.actionShowNumber, SHOWNUM } };
  for (const auto& [action, tool] : tools) {
    if (action->isChecked()) {
      // setChecked() does not emit triggered(), so the overlay has to be switched off by hand as
      // well as unticked.
      setDisplayTool(tool, false);
      action->setChecked(false);
    }
  }
}

void MainWindow::untickHiddenForAnimation()
{
  Ui::MainWindow& ui = *m_ui;
  // Only the ticks change: the side bar is already hidden, and the contacts stay on the design,
  // which the animation covers; both come back with the design.
  m_hiddenForAnimation.clear();
  for (QAction* action : { ui.actionOcclusion, ui.actionSideBar }) {
    if (action->isChecked()) {
      m_hiddenForAnimation.append(action);
      action->setChecked(false);
    }
  }
}

void MainWindow::retickHiddenForAnimation()
{
  // The exchange empties the list, so a second exit ticks nothing again.
  for (QAction* action : std::exchange(m_hiddenForAnimation, {}))
    action->setChecked(true);
}

void MainWindow::on_actionCreateAnimation_triggered(bool checked)
{
  Ui::MainWindow& ui = *m_ui;
  QtOSGScene* view = ui.sceneView;
  if (checked) {
    // The print panel would stay clickable over the animation; its labels hang on the teeth the
    // animation copies, so it goes before they are copied.
    closePrintDialog();
    if (!stageWidget() || !view->createAnimation()) {
      // This does not run the handler again, so a refused start leaves the layout untouched.
      ui.actionCreateAnimation->setChecked(false);
      return;
    }
    // Has to come before the untick below, which clears the very tick tested here.
    if (ui.actionSideBar->isChecked()) {
      ui.vicesplitter->hide();
      ui.horizontalLayout->setStretch(0, fullStretch);
      ui.horizontalLayout->setStretch(1, 0);
    }
    untickHiddenForAnimation();
    // The action itself stays unticked, which is how the exit knows to leave full screen again.
    if (!ui.actionFullScreen->isChecked())
      on_actionFullScreen_triggered(true);
    setDesignToolsForAnimation(true);
    ui.verticalLayout->setStretchFactor(view, playerViewStretch);
    ui.verticalLayout->setStretchFactor(ui.player, playerStretch);
    ui.player->show();
    ui.player->setAnimationModel(m_openCase->animationModel());
    ui.centerTool->hide();
    hideDisplayToolsForAnimation();
    ui.player->setPlaying(true);
    if (StageManageWidget* stages = stageWidget())
      stages->hide();
    view->showOperateTip(QStringLiteral("success"), QStringLiteral("进入动画模式"));
    return;
  }

  // Comes first, because the next test needs the side bar's tick back.
  retickHiddenForAnimation();
  if (ui.actionSideBar->isChecked())
    on_actionSideBar_triggered(true);
  if (!ui.actionFullScreen->isChecked())
    on_actionFullScreen_triggered(false);
  ui.player->clearAnimation();
  ui.player->hide();
  ui.verticalLayout->setStretchFactor(view, fullStretch);
  ui.verticalLayout->setStretchFactor(ui.player, 0);
  view->clearAnimation();
  // Curve mode keeps the centre tool hidden and, with a single jaw shown, turns to it: preset 4 is
  // the front view, 5 the back view.
  if (view->designMode() == CurveDesignMode) {
    if (m_openCase->designModel()->displayMode() == UpperJawOnly)
      setViewPreset(4);
    else if (m_openCase->designModel()->displayMode() == LowerJawOnly)
      setViewPreset(5);
  } else {
    ui.centerTool->show();
  }
  setDesignToolsForAnimation(false);
  // Overlays may have been switched on during the animation; they do not carry over to the design.
  hideDisplayToolsForAnimation();
  if (StageManageWidget* stages = stageWidget())
    stages->show();
}
