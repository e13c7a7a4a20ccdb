/*
 * Builds the main window around the 3D view, routes the view's signals to the window's slots, and
 * switches tools, layout and command states to match the design mode and the case. The constructor
 * depends on its order: the form's widgets come first, then the case objects that point at the
 * view, then actions, menus and tool bars, and last the pass that disables the case commands. One
 * set of trim actions serves all modes, so setDesignMode and the move and rotate commands only
 * swap icons and tips. closeCase takes the case apart and ends in the general mode that the
 * constructor also starts with. Two future watchers bring background read and write results back
 * to this window, and the destructor waits for both.
 */
#include "app/MainWindow.h"

#include "app/CaseSceneSink.h"
#include "app/MessageBoxPrompts.h"
#include "app/OpenCase.h"
#include "app/QtOSGSceneSink.h"
#include "app/dataFolder.h"
#include "app/restartProgram.h"
#include "app/windowMetrics.h"
#include "design/AttachmentMenu.h"
#include "design/OSGAttachmentModel.h"
#include "dialogs/productIdentity.h"
#include "helpers/sceneCheck/StartedSceneCheck.h"
#include "platform/appSettings.h"
#include "platform/defaultUserFolder.h"
#include "scene/BaseDragger.h"
#include "scene/PickNode.h"
#include "scene/PickTriangle.h"
#include "scene/QtOSGScene.h"
#include "stages/AnimationWidget.h"
#include "stages/OSGAnimationModelPort.h"
#include "styles/widgetStyles.h"

#include "ui_MainWindow.h"

#include <osg/Node>

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHeaderView>
#include <QOpenGLContext>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QWidgetAction>

#include <utility>

namespace {

// How long the OpenGL check waits for the 3D view's first frame.
constexpr int firstFrameTimeoutMs = 5000;

// Stretch factors are relative weights: the tree and the property table share room 60 to 40, and
// the side bar's share is taken out of fullStretch so that view and side bar add up to 100.
constexpr int treeStretch = 60;
constexpr int propertyStretch = 40;
constexpr int fullStretch = 100;
// One width per tree column, starting at column 0; the constructor loops over the array's own
// size, so a new column only needs a new entry here.
constexpr int treeColumnWidths[] = { 80, 40, 40, 40, 80, 80, 80 };
constexpr int propertyNameColumnWidth = 150;

// Trim icons per tool, in the order XTrimUp, XTrimDown, YTrimUp, YTrimDown, ZTrimUp, ZTrimDown.
// The six trim buttons change meaning with the tool, so each icon comes with the words of its
// tool tip.
struct TrimButton
{
  // A file name below the :/Resources/ prefix, which resourceIcon adds; the tip is UTF-8 text and
  // is converted as such.
  const char* icon;
  const char* tip;
};
using TrimButtons = TrimButton[6];

// Entries are matched to the trim actions by index alone: entry 0 goes to actionXTrimUp and entry
// 5 to actionZTrimDown. A list with fewer than six entries would still compile and leave null
// pointers at its end.
const TrimButtons generalTrims = {
  { "move-right-24px.svg", "向右微移" }, { "move-left-24px.svg", "向左微移" },
  { "move-up-24px.svg", "向上微移" },    { "move-down-24px.svg", "向下微移" },
  { "move-in-24px.svg", "向内微移" },    { "move-out-24px.svg", "向外微移" },
};
const TrimButtons rotateTrims = {
  { "rotate-crossx-up-24px.svg", "绕X轴正向微转" },
  { "rotate-crossx-down-24px.svg", "绕X轴反向微转" },
  { "rotate-crossy-up-24px.svg", "绕Y轴正向微转" },
  { "rotate-crossy-down-24px.svg", "绕Y轴反向微转" },
  { "rotate-crossz-up-24px.svg", "绕Z轴正向微转" },
  { "rotate-crossz-down-24px.svg", "绕Z轴反向微转" },
};
// Here the Z pair turns the attachment instead of moving it in depth, while the X and Y pairs
// still move it.
const TrimButtons attachmentTrims = {
  { "attach-move-right-24px.svg", "附件右移" },
  { "attach-move-left-24px.svg", "附件左移" },
  { "attach-move-up-24px.svg", "附件上移" },
  { "attach-move-down-24px.svg", "附件下移" },
  { "attach-crossz-up-24px.svg", "附件逆时针旋转" },
  { "attach-crossz-down-24px.svg", "附件顺时针旋转" },
};

QIcon resourceIcon(const char* name)
{
  return QIcon(QStringLiteral(":/Resources/") + QString::fromUtf8(name));
}

void setTrimButtons(Ui::MainWindow& ui, const TrimButtons& buttons)
{
  // This order is the other half of the contract with the tables above; changing one without the
  // other puts a wrong icon and tip on a working button.
  QAction* const trims[6] = { ui.actionXTrimUp,   ui.actionXTrimDown, ui.actionYTrimUp,
                              ui.actionYTrimDown, ui.actionZTrimUp,   ui.actionZTrimDown };
  for (int i = 0; i < 6; ++i) {
    trims[i]->setIcon(resourceIcon(buttons[i].icon));
    trims[i]->setToolTip(QString::fromUtf8(buttons[i].tip));
  }
}

// Commands that never need an open case keep their state when the case commands are switched.
bool keepsStateWithoutCase(const QString& objectName)
{
  // Matched by exact object name, so renaming one of these actions in the form silently makes it
  // follow the case like actionSave or actionPrint does.
  static const QStringList names = {
    "actionOpen",        "actionQuit",       "actionAbout",        "actionQuickHelp",
    "actionCheckUpdate", "actionOpenSample", "actionFixInstall",   "actionReset",
    "actionFeedBack",    "menuRecentOpen",   "actionHelpDocument",
  };
  return names.contains(objectName);
}

// A drop-down tool button whose menu opens on press; it becomes the widget of `action`.
QToolButton* addDropDownButton(QWidgetAction* action, const char* icon, const QString& toolTip,
                               QMenu* menu)
{
  auto* button = new QToolButton;
  action->setDefaultWidget(button); // the action owns the button from here
  button->setIcon(resourceIcon(icon));
  button->setToolTip(toolTip);
  button->setMenu(menu);
  // InstantPopup means a press only opens the menu; the button has no click action of its own.
  button->setPopupMode(QToolButton::InstantPopup);
  return button;
}

// Adds `action` to `toolBar` and names the button the bar shows for it, which picks its style.
void addNamed(QToolBar* toolBar, QAction* action, const char* buttonName)
{
  toolBar->addAction(action);
  // The button exists only after addAction. For an ordinary action each bar makes its own button,
  // so one action can carry different names on two bars; for a QWidgetAction with a default
  // widget, that widget itself gets the name.
  toolBar->widgetForAction(action)->setObjectName(QString::fromLatin1(buttonName));
}

void hostToolBar(QWidget* host, QToolBar* toolBar)
{
  // The host must not have a layout yet, as Qt refuses a second one. Adding the bar also makes the
  // host its parent in place of the main window.
  auto* layout = new QHBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(toolBar);
  layout->setAlignment(Qt::AlignCenter);
}

} // namespace

MainWindow::MainWindow(UserInfo userInfo, QWidget* parent)
  : QMainWindow(parent)
  , m_ui(std::make_unique<Ui::MainWindow>())
  , m_undoStack(new QUndoStack(this))
  , m_topToolBar(new QToolBar(this))
  , m_topToolBar2(new QToolBar(this))
  , m_leftToolBar(new QToolBar(this))
  , m_leftToolBar2(new QToolBar(this))
  , m_attachAddAction(new QWidgetAction(this))
  , m_attachEditAction(new QWidgetAction(this))
  , m_compareAction(new QWidgetAction(this))
  , m_autoDesignAction(new QWidgetAction(this))
  , m_attachmentMenu(new AttachmentMenu(this))
  , m_recentMenu(new QMenu(QStringLiteral("最近打开"), this))
  , m_prompts(std::make_unique<MessageBoxPrompts>())
  , m_readWatcher(new QFutureWatcher<osg::ref_ptr<osg::Node>>(this))
  , m_writeWatcher(new QFutureWatcher<QByteArray>(this))
{
  Ui::MainWindow& ui = *m_ui;
  // The ui pointers are unset before this call. It also connects slots named on_<object>_<signal>,
  // such as on_actionMove_triggered, to the form's objects of that name, so slot and action have
  // to be renamed together.
  ui.setupUi(this);
  // Needs the view that setupUi has just created, and has to exist before the attachment menu and
  // the scene sink are handed pointers into it.
  m_openCase = std::make_unique<OpenCase>(*ui.sceneView);
  m_attachmentMenu->setDesignModel(m_openCase->designModel());
  // Kept under its concrete type until setCaseInfo has been called, since the CaseSceneSink
  // interface has no such method. The sink receives the address of m_caseInfo, so that map may be
  // refilled or cleared but must stay the same object.
  auto sceneSink = std::make_unique<QtOSGSceneSink>(ui.sceneView, m_openCase.get());
  // The stage tabs weigh their step counts by the patient details of the open case.
  sceneSink->setCaseInfo(&m_caseInfo);
  m_sceneSink = std::move(sceneSink);
  m_readWatcher->setObjectName(QStringLiteral("readWatcher"));
  m_writeWatcher->setObjectName(QStringLiteral("writeWatcher"));
  // Connected before any future is set on the watchers, so no finished signal can be missed; the
  // slots run on the window's thread.
  connect(m_readWatcher, &QFutureWatcherBase::finished, this, &MainWindow::readNodesFinished);
  connect(m_writeWatcher, &QFutureWatcherBase::finished, this, &MainWindow::writeNodesFinished);
  connect(ui.menuFile, &QMenu::aboutToShow, this, &MainWindow::setupRecentFilesMenu);
  connect(m_recentMenu, &QMenu::triggered, this, &MainWindow::recentFileActivated);
  connect(ui.treeView, &QtOSGTree::checkStateChanged, this, &MainWindow::checkStateChanged);
  connect(ui.treeView, &QTreeWidget::itemClicked, this, &MainWindow::ItemWasClicked);
  // Direct: the editor's arguments live only while it emits.
  connect(m_attachmentMenu, &AttachmentMenu::attachEdited, this, &MainWindow::attachEditedUndoStack,
          Qt::DirectConnection);
  QtOSGScene* view = ui.sceneView;
  // Both draggers and the view's trim steps report through the same slot, so a change to
  // dragUndoStack affects dragging and trimming alike.
  connect(view->moveDragger(), &BaseDragger::geodeDraged, this, &MainWindow::dragUndoStack);
  connect(view->rotateDragger(), &BaseDragger::geodeDraged, this, &MainWindow::dragUndoStack);
  connect(view, &QtOSGScene::trimDraged, this, &MainWindow::dragUndoStack);
  connect(view->rotateDragger(), &BaseDragger::updateCosine, this, &MainWindow::updateCosine);
  connect(view->moveDragger(), &BaseDragger::updateCosine, this, &MainWindow::updateCosine);
  connect(view, &QtOSGScene::updateCosine, this, &MainWindow::updateCosine);
  connect(view, &QtOSGScene::clearCosine, this, &MainWindow::clearCosine);
  connect(view, &QtOSGScene::autoDesignFinished, this, &MainWindow::autoDesignUndoStack);
  connect(view, &QtOSGScene::curveDesignFinished, this, &MainWindow::curveDesignUndoStack);
  connect(view->pickNode(), &PickNode::pickObject, this, &MainWindow::handlePick);
  connect(view->pickTriangle(), &PickTriangle::setAttachEditable, this,
          &MainWindow::setAttachEditable);
  // A second slot on the same signal, run after setAttachEditable because slots are called in the
  // order of connection. It ignores the signal's argument and asks for the picked tooth; with none
  // picked, the empty name removes the highlight from the tree.
  connect(view->pickTriangle(), &PickTriangle::setAttachEditable, this, [this] {
    const osg::MatrixTransform* tooth = m_ui->sceneView->pickTriangle()->pickedTooth();
    m_ui->treeView->showTooth(tooth ? QString::fromStdString(tooth->getName()) : QString());
  });
  // The table pointer is copied into the lambda because the local reference ui ends with the
  // constructor; naming the table as context drops the connection when the table is destroyed.
  connect(ui.treeView, &QtOSGTree::updateProperty, ui.propertyTable,
          [table = ui.propertyTable](osg::Object* object) { table->updateProperty(object); });
  connect(ui.player, &AnimationWidget::clearDisplayTools, this, &MainWindow::clearDisplayTools);
  installAnimationPort();
  connect(view, &QtOSGScene::changeDisplayMode, this, &MainWindow::changeDisplayMode);
  connect(view, &QtOSGScene::jawsShown, this, &MainWindow::jawsShown);
  setWindowTitle(windowTitleFor(QString()));

  {
    // Keys that were never stored read as an empty list and an empty string, which is how a first
    // start is recognised below.
    const auto settings = platform::appSettings();
    m_recentFiles = settings->value(QStringLiteral("recentlyOpenedFiles")).toStringList();
    m_userDir = settings->value(QStringLiteral("userDirPath")).toString();
  }
  // Has to be taken before the fallback fills m_userDir; afterwards the path would look chosen
  // even when nothing was stored.
  m_userDirChosen = !m_userDir.isEmpty();
  if (!m_userDirChosen)
    m_userDir = platform::defaultUserFolder(QCoreApplication::applicationDirPath());

  ui.vicesplitter->setStretchFactor(0, treeStretch);
  ui.vicesplitter->setStretchFactor(1, propertyStretch);
  for (int column = 0; column < static_cast<int>(std::size(treeColumnWidths)); ++column)
    ui.treeView->setColumnWidth(column, treeColumnWidths[column]);
  ui.treeView->header()->show();
  ui.propertyTable->setColumnWidth(0, propertyNameColumnWidth);
  ui.player->hide();
  ui.verticalLayout->setStretchFactor(ui.sceneView, fullStretch);
  ui.verticalLayout->setStretchFactor(ui.player, 0);
  // Called directly, as no action is triggered at start: it hides the splitter and sets the
  // stretches to 100 and 0.
  on_actionSideBar_triggered(false);

  // Actions made by the undo stack enable and disable themselves as its history changes, which is
  // why setActionsEnabled leaves both alone.
  m_undoAction = m_undoStack->createUndoAction(this, QStringLiteral("撤销"));
  m_undoAction->setObjectName(QStringLiteral("actionUndo"));
  m_undoAction->setIcon(resourceIcon("edit-undo-24px.svg"));
  m_undoAction->setShortcut(QKeySequence::Undo);
  m_redoAction = m_undoStack->createRedoAction(this, QStringLiteral("重做"));
  m_redoAction->setObjectName(QStringLiteral("actionRedo"));
  m_redoAction->setIcon(resourceIcon("edit-redo-24px.svg"));
  m_redoAction->setShortcut(QKeySequence::Redo);

  m_recentMenu->setIcon(resourceIcon("file-open-24px.svg"));

  ui.menuFile->addAction(ui.actionOpen);
  // addMenu returns the submenu's action, so the name goes to that action and not to m_recentMenu.
  ui.menuFile->addMenu(m_recentMenu)->setObjectName(QStringLiteral("menuRecentOpen"));
  ui.menuFile->addActions({ ui.actionSave, ui.actionSave_as, ui.actionSaveReset, ui.actionPrint,
                            ui.actionClose, ui.actionQuit });
  ui.menuEdit->addActions({ m_undoAction, m_redoAction });
  ui.menuHelp->addActions({ ui.actionAbout, ui.actionQuickHelp, ui.actionHelpDocument,
                            ui.actionOpenSample, ui.actionReset, ui.actionFeedBack,
                            ui.actionFixInstall, ui.actionCheckUpdate });

  // Go by this table and not by the member names: the two "top" bars run vertically and the two
  // "left" bars horizontally.
  const struct
  {
    QToolBar* toolBar;
    const char* name;
    Qt::Orientation orientation;
  } toolBars[] = {
    { m_topToolBar, "topTool", Qt::Vertical },
    { m_topToolBar2, "topTool2", Qt::Vertical },
    { m_leftToolBar, "leftTool", Qt::Horizontal },
    { m_leftToolBar2, "leftTool2", Qt::Horizontal },
  };
  for (const auto& entry : toolBars) {
    entry.toolBar->setObjectName(QString::fromLatin1(entry.name));
    entry.toolBar->setMovable(false);
    entry.toolBar->setOrientation(entry.orientation);
  }

  // The drop-down buttons must be set as default widgets before the bars take their actions;
  // otherwise a bar would make a plain button without the menu.
  setupToolButtons();
  setupToolBars();
  setDesignMode(0);

  // The bars leave the main window for places in the form, and the names differ here too:
  // m_topToolBar goes into leftTool and m_topToolBar2 into rightTool.
  hostToolBar(ui.leftTool, m_topToolBar);
  hostToolBar(ui.general, m_leftToolBar);
  hostToolBar(ui.attachment, m_leftToolBar2);
  hostToolBar(ui.rightTool, m_topToolBar2);

  // Runs once the menus and bars are filled, because it walks the entries present at that moment;
  // an action added later would keep its enabled state.
  setActionsEnabled(false);
  m_userInfo = std::move(userInfo);
}

MainWindow::~MainWindow()
{
  // The view outlives this body (a child widget): it must not keep a door to the gone port.
  m_ui->sceneView->setAnimationModelPort(nullptr);
  // The tasks take their input by value; waiting only keeps their results from outliving us.
  m_readWatcher->waitForFinished();
  // A wait on a watcher that never got a future, or whose task is done, returns at once.
  m_writeWatcher->waitForFinished();
  // The recent list is loaded in the constructor and stored here, so a process that ends without
  // running this destructor loses the session's changes to it.
  platform::appSettings()->setValue(QStringLiteral("recentlyOpenedFiles"), m_recentFiles);

  // The data folder is scratch space (crash records, report copies), cleared at every normal
  // exit.
  app::removeDataFolder();
}

QString MainWindow::appTitle()
{
  return dialogs::productName();
}

QString MainWindow::appVersion()
{
  return dialogs::productVersion();
}

QString MainWindow::windowTitleFor(const QString& caseName)
{
  // Name and version are joined by a space; a case called "A" adds " - A", and an empty case name
  // adds nothing, not even the dash.
  const QString title = appTitle() + QLatin1Char(' ') + appVersion();
  return caseName.isEmpty() ? title : title + QStringLiteral(" - ") + caseName;
}

void MainWindow::setupToolButtons()
{
  Ui::MainWindow& ui = *m_ui;
  auto* attachAddMenu = new QMenu(this);
  // A menu does not own actions added to it, so these stay the form's actions, with the state and
  // slots they have elsewhere.
  attachAddMenu->addActions(
    { ui.actionRectangle, ui.actionTrapezium, ui.actionEllipsoid, ui.actionCrossShape });
  // The pointer is kept because resizeEvent sets this button's icon size itself.
  m_attachAddButton = addDropDownButton(m_attachAddAction, "attachment-select-24px.svg",
                                        QStringLiteral("添加附件"), attachAddMenu);

  addDropDownButton(m_attachEditAction, "action-attachedit.svg", QStringLiteral("调整附件"),
                    m_attachmentMenu);

  auto* compareMenu = new QMenu(this);
  compareMenu->addActions({ ui.actionActiveCompare, ui.actionOrignalCurve });
  m_compareButton = addDropDownButton(m_compareAction, "compare-active-24px.svg",
                                      QStringLiteral("对比视图"), compareMenu);

  auto* autoDesignMenu = new QMenu(this);
  autoDesignMenu->addActions(
    { ui.actionAutoDesign, ui.actionAutoAttachments, ui.actionAutoAttachments2 });
  m_autoDesignButton = addDropDownButton(m_autoDesignAction, "auto-move-24px.svg",
                                         QStringLiteral("自动辅助设计"), autoDesignMenu);
}

void MainWindow::setupToolBars()
{
  Ui::MainWindow& ui = *m_ui;

  QToolBar* top = m_topToolBar;
  // The names mark the position in a group: top-radius first, general in the middle, bottom-radius
  // last; in the horizontal bars left-radius and right-radius take the ends. Adding a button at
  // the end of a group means passing the end name on to it.
  addNamed(top, ui.actionAllModle, "top-radius");
  addNamed(top, ui.actionUpperModle, "general");
  addNamed(top, ui.actionLowerModle, "bottom-radius");
  top->addSeparator();
  addNamed(top, ui.actionShowCurve, "top-radius");
  addNamed(top, ui.actionShowStripping, "general");
  addNamed(top, ui.actionOcclusion, "general");
  addNamed(top, ui.actionShowNumber, "general");
  addNamed(top, ui.actionCreateAnimation, "general");
  addNamed(top, ui.actionMeasure, "general");
  addNamed(top, m_compareAction, "bottom-radius");
  top->addSeparator();
  addNamed(top, m_autoDesignAction, "top-radius");
  addNamed(top, ui.actionEditDescription, "general");
  addNamed(top, ui.actionViewReport, "general");
  addNamed(top, ui.actionSettings, "general");
  addNamed(top, ui.actionDataBase, "bottom-radius");
  top->addSeparator();
  addNamed(top, ui.actionSwapDesignMode, "swap");

  // These buttons get no names, and resizeEvent applies no button style to this bar.
  m_topToolBar2->addActions({ ui.actionFullScreen, ui.actionSideBar, ui.actionScreenshot,
                              ui.actionHomeView, ui.actionTopView, ui.actionBottomView,
                              ui.actionLeftView, ui.actionRightView, ui.actionFrontView,
                              ui.actionBackView });

  // The tooth tools appear on both pages; the same actions share their state and icons.
  auto addToothTools = [&ui](QToolBar* bar) {
    addNamed(bar, ui.actionMove, "left-radius");
    addNamed(bar, ui.actionRotate, "general");
    addNamed(bar, ui.actionClearMatrix, "right-radius");
    bar->addSeparator();
    addNamed(bar, ui.actionXTrimUp, "left-radius");
    addNamed(bar, ui.actionXTrimDown, "general");
    addNamed(bar, ui.actionYTrimUp, "general");
    addNamed(bar, ui.actionYTrimDown, "general");
    addNamed(bar, ui.actionZTrimUp, "general");
    addNamed(bar, ui.actionZTrimDown, "right-radius");
  };
  addToothTools(m_leftToolBar);

  QToolBar* attach = m_leftToolBar2;
  addNamed(attach, m_attachAddAction, "left-radius");
  addNamed(attach, m_attachEditAction, "general");
  addNamed(attach, ui.actionFillet, "general");
  addNamed(attach, ui.actionDelete_Attachment, "general");
  addNamed(attach, ui.actionDeleteAllAttachments, "right-radius");
  attach->addSeparator();
  addToothTools(attach);
}

void MainWindow::setActionsEnabled(bool enable)
{
  // The bar's own entries, not its children: while the bar is hidden Qt adds the overflow menu
  // of those entries as a child, and disabling its actions would disable the entries themselves.
  for (const QAction* entry : m_ui->menuBar->actions()) {
    // A bar entry without a menu is a plain action and keeps its state.
    const QMenu* menu = entry->menu();
    if (!menu)
      continue;
    for (QAction* action : menu->actions()) {
      // Undo and redo follow the undo history alone; a submenu keeps its own state.
      if (action == m_undoAction || action == m_redoAction || action->menu())
        continue;
      if (!keepsStateWithoutCase(action->objectName()))
        action->setEnabled(enable);
    }
  }
  for (QAction* action : m_topToolBar->actions()) {
    // The database and the settings stay reachable without a case; the rest of this bar follows
    // it, the drop-down buttons included, as a QWidgetAction passes its enabled state to its
    // widget.
    if (action != m_ui->actionDataBase && action != m_ui->actionSettings)
      action->setEnabled(enable);
  }
  // The attachment bar is not walked, but its move, rotate, clear and trim buttons follow all the
  // same because they show these same actions.
  for (QAction* action : m_leftToolBar->actions())
    action->setEnabled(enable);
  for (QAction* action : m_topToolBar2->actions())
    action->setEnabled(enable);
}

void MainWindow::setDesignMode(int mode)
{
  Ui::MainWindow& ui = *m_ui;
  // 0 is the general mode, 1 the curve mode and 2 the attachment mode. Any other value leaves
  // tools and view as they are and only clears the tree's highlight.
  switch (mode) {
    case 0:
      setTrimButtons(*m_ui, generalTrims);
      ui.centerTool->setCurrentIndex(0);
      ui.centerTool->setVisible(true);
      // The constructor and closeCase call this with no case in the view, so the view is switched
      // only when it has the design model. Modes 1 and 2 make no such check.
      if (ui.sceneView->hasModel("DESIGNMODEL"))
        ui.sceneView->enterGeneralMode();
      break;
    case 1:
      // Curve mode has no trims: the centre tools disappear with their icons unchanged, and the
      // next switch to mode 0 or 2 sets the icons before showing them.
      ui.centerTool->setVisible(false);
      ui.sceneView->enterCurveMode();
      break;
    case 2:
      setTrimButtons(*m_ui, attachmentTrims);
      ui.centerTool->setCurrentIndex(1);
      ui.centerTool->setVisible(true);
      // Entering the mode leaves no attachment picked, so there is nothing to edit yet.
      m_attachEditAction->setEnabled(false);
      ui.sceneView->enterAttachmentMode();
      break;
    default:
      break;
  }
  // Every mode starts without a pick; a row left highlighted would claim one.
  ui.treeView->showTooth(QString());
}

void MainWindow::on_actionMove_triggered()
{
  // The dragger is switched in whatever mode the view is in; only the trim icons depend on the
  // mode.
  m_ui->sceneView->activateMoveDragger();
  // In attachment mode the trims keep moving the attachment, whatever the tooth tool.
  if (m_ui->sceneView->designMode() == GeneralDesignMode)
    setTrimButtons(*m_ui, generalTrims);
  qDebug().noquote() << "激活三维平移工具";
}

void MainWindow::on_actionRotate_triggered()
{
  m_ui->sceneView->activateRotateDragger();
  // The mode is asked from the view, which holds it; the window keeps no copy that could fall out
  // of step.
  if (m_ui->sceneView->designMode() == GeneralDesignMode)
    setTrimButtons(*m_ui, rotateTrims);
  qDebug().noquote() << "激活三维旋转工具";
}

bool MainWindow::hasUsableOpenGL()
{
  QOpenGLWidget* view = m_ui->sceneView;
  if (!view->context()) {
    // The context appears with the view's first paint; on X11 that follows the window
    // manager's map of the window, so wait for it instead of looking right after show.
    QEventLoop loop;
    // Whichever comes first, the frame or the timeout, ends the loop. After a timeout the context
    // may still be null, which the test below turns into false. With the loop as its context, a
    // timer still pending is dropped when the loop goes out of scope.
    QTimer::singleShot(firstFrameTimeoutMs, &loop, &QEventLoop::quit);
    connect(view, &QOpenGLWidget::frameSwapped, &loop, &QEventLoop::quit);
    view->update();
    // Other events are handled while this waits, so slots of the window can run before the check
    // returns.
    loop.exec();
  }
  const QOpenGLContext* context = view->context();
  // A context that reports version 1.4 fails and one that reports 2.1 passes; the minor version
  // plays no part.
  return context && context->isValid() && context->format().majorVersion() >= 2;
}

void MainWindow::checkOpenGL()
{
  if (hasUsableOpenGL())
    return;
  // The process ends only when the restart succeeded; otherwise this window carries on. _Exit runs
  // no destructors, so the recent list is not stored and the data folder is not removed on this
  // path.
  if (app::restartProgram({ QStringLiteral("openglfail") }))
    std::_Exit(0);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
  QMainWindow::resizeEvent(event);
  // A maximised or full-screen window is placed by the window manager; asking it to move such a
  // window makes it drop the maximised state.
  if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
    move(0, 0);
  // The sizes come from the desktop and not from the window, so dragging the window's edge does
  // not change icons or margins. Moving to a desktop of another size takes effect at the next
  // resize.
  const app::WindowMetrics metrics = app::windowMetrics(app::desktopSize());
  const QSize icon(metrics.iconSize, metrics.iconSize);
  for (QToolBar* bar : { m_topToolBar, m_topToolBar2, m_leftToolBar, m_leftToolBar2 })
    bar->setIconSize(icon);
  // The drop-down buttons are widgets of their own and not made by the bar, so they get the icon
  // size separately. They must exist by the first resize event, which arrives when the window is
  // shown, after the constructor.
  for (QToolButton* button : { m_attachAddButton, m_compareButton, m_autoDesignButton })
    button->setIconSize(icon);
  m_ui->horizontalLayout_3->setContentsMargins(metrics.stripMargin, metrics.stripMargin,
                                               metrics.stripMargin, metrics.stripMargin);
  for (QToolBar* bar : { m_topToolBar, m_leftToolBar, m_leftToolBar2 })
    styles::setToolBarButtonStyle(bar, metrics.buttonPadding);
}

void MainWindow::on_actionSideBar_triggered(bool checked)
{
  Ui::MainWindow& ui = *m_ui;
  // With a side bar stretch of 20 the view gets 80 and the side bar 20; unchecked they get 100 and
  // 0. The constructor and closeCase call this directly, which does not change the action's own
  // check mark.
  const int sideBar = checked ? app::windowMetrics(app::desktopSize()).sideBarStretch : 0;
  ui.vicesplitter->setVisible(checked);
  ui.horizontalLayout->setStretch(0, fullStretch - sideBar);
  ui.horizontalLayout->setStretch(1, sideBar);
}

void MainWindow::closeCase()
{
  Ui::MainWindow& ui = *m_ui;
  closePrintDialog();
  ui.player->hide();
  ui.verticalLayout->setStretchFactor(ui.sceneView, fullStretch);
  ui.verticalLayout->setStretchFactor(ui.player, 0);
  on_actionSideBar_triggered(false);
  // Edits are disconnected before the attachment menu is emptied, so clearing it cannot be
  // recorded as an edit of the case.
  connectAttachmentEdits(false);
  m_attachmentMenu->clearAttachments();
  // The stage tabs go first: they work on the case's data and read m_caseInfo through the sink,
  // while the view and the map are emptied further down.
  m_sceneSink->removeStages();
  m_sceneSink->clearCase();
  ui.player->clearAnimation();
  ui.treeView->clear();
  ui.propertyTable->resetTable();
  ui.statusBar->clearMessage();
  for (QAction* action :
       { ui.actionFullScreen, ui.actionShowCurve, ui.actionShowStripping, ui.actionShowNumber,
         ui.actionCreateAnimation, ui.actionMeasure, ui.actionOrignalCurve, ui.actionActiveCompare,
         ui.actionOcclusion, ui.actionSideBar }) {
    // Blocked so that unchecking emits no toggled signal to slots that would act on the view just
    // emptied. The blocker lives for one pass of the loop, so each action gets its signals back
    // straight away.
    const QSignalBlocker blocker(action);
    action->setChecked(false);
  }
  // Undo steps belong to the closed case and must not be replayed on the next one; clearing the
  // stack also disables the undo and redo actions.
  m_undoStack->clear();
  m_caseInfo.clear();
  m_caseImages.clear();
  m_screenshotNumber = 1;
  // Comes after the scene has been cleared, so the test for a design model sees the emptied view,
  // and it brings the centre tools back if the case was closed in curve mode. Enabled states of
  // the commands are not changed here.
  setDesignMode(0);
}
