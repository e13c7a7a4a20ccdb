#include "app/MainWindow.h"

#include "app/CaseSceneSink.h"
#include "app/MessageBoxPrompts.h"
#include "app/QtOSGSceneSink.h"
#include "app/ReadNodeBuffer.h"
#include "app/restartProgram.h"
#include "app/sceneCheck/IsolatedSceneCheck.h"
#include "app/windowMetrics.h"
#include "design/AttachEditCommand.h"
#include "design/AttachmentMenu.h"
#include "design/AutoDesignCommand.h"
#include "design/CurveDesignCommand.h"
#include "design/DragCommand.h"
#include "design/OSGAttachmentModel.h"
#include "design/OSGDesignModel.h"
#include "design/caseAnalysis.h"
#include "geometry/toothPositionText.h"
#include "online/deleteDirectory.h"
#include "platform/appSettings.h"
#include "scene/BaseDragger.h"
#include "scene/DraggerManager.h"
#include "scene/PickNode.h"
#include "scene/PickTriangle.h"
#include "scene/QtOSGScene.h"
#include "scene/styles/setToolBarButtonStyle.h"
#include "stages/StageManageWidget.h"

#include "ui_MainWindow.h"

#include <osg/Node>
#include <osgDB/ReaderWriter>
#include <osgDB/Registry>
#include <osgDB/WriteFile>

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QOpenGLContext>
#include <QProgressDialog>
#include <QScreen>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QWidgetAction>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdlib>
#include <exception>
#include <istream>
#include <utility>

namespace {

// How long the OpenGL check waits for the 3D view's first frame.
constexpr int firstFrameTimeoutMs = 5000;

constexpr int treeStretch = 60;
constexpr int propertyStretch = 40;
constexpr int fullStretch = 100;
constexpr int treeColumnWidths[] = { 80, 40, 40, 40, 80, 80, 80 };
constexpr int propertyNameColumnWidth = 150;

constexpr int maxRecentFiles = 10;
// Patients of this age (years) or younger get the warning about milk teeth on opening.
constexpr int youngPatientAge = 14;
// Steps of the save progress dialog: composed record (5), file opened (6), done (7).
constexpr int saveProgressComposed = 5;
constexpr int saveProgressOpened = 6;
constexpr int saveProgressDone = 7;

enum PendingAction
{
  NoPendingAction = 0,
  CloseWindowAfterSave = 1,
  CloseCaseAfterSave = 2,
  RestartInRecoveryAfterSave = 3, // set and carried out by the crash recovery
  OpenFileAfterSave = 4,
};

// Case texts in the design model's descriptions.
constexpr unsigned int anteriorBoltonEntry = 3;
constexpr unsigned int overallBoltonEntry = 4;
constexpr unsigned int upperCrowdingEntry = 5;
constexpr unsigned int lowerCrowdingEntry = 6;

const QString caseFileFilter = QStringLiteral("数据文件(*.ivex)");
const char* const filenameProperty = "filename";
const char* const isResetProperty = "isreset";

// Trim icons per tool, in the order XTrimUp, XTrimDown, YTrimUp, YTrimDown, ZTrimUp, ZTrimDown.
const char* const generalTrimIcons[6] = {
  "move-right-24px.svg", "move-left-24px.svg", "move-up-24px.svg",
  "move-down-24px.svg",  "move-in-24px.svg",   "move-out-24px.svg",
};
const char* const attachmentTrimIcons[6] = {
  "attach-move-right-24px.svg", "attach-move-left-24px.svg", "attach-move-up-24px.svg",
  "attach-move-down-24px.svg",  "attach-crossz-up-24px.svg", "attach-crossz-down-24px.svg",
};

QIcon resourceIcon(const char* name)
{
  return QIcon(QStringLiteral(":/Resources/") + QString::fromUtf8(name));
}

QSize desktopSize()
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize();
}

// Commands that never need an open case keep their state when the case commands are switched.
bool keepsStateWithoutCase(const QString& objectName)
{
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
  button->setPopupMode(QToolButton::InstantPopup);
  return button;
}

// Adds `action` to `toolBar` and names the button the bar shows for it, which picks its style.
void addNamed(QToolBar* toolBar, QAction* action, const char* buttonName)
{
  toolBar->addAction(action);
  toolBar->widgetForAction(action)->setObjectName(QString::fromLatin1(buttonName));
}

void hostToolBar(QWidget* host, QToolBar* toolBar)
{
  auto* layout = new QHBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(toolBar);
  layout->setAlignment(Qt::AlignCenter);
}

void setDescription(osg::Node* node, unsigned int entry, const QString& text)
{
  osg::Node::DescriptionList& descriptions = node->getDescriptions();
  if (descriptions.size() <= entry)
    descriptions.resize(entry + 1);
  descriptions[entry] = text.toUtf8().toStdString();
}

// Step counts are whole numbers of aligners held in doubles.
QVector<int> wholeSteps(const QVector<double>& counts)
{
  QVector<int> steps;
  steps.reserve(counts.size());
  for (double count : counts)
    steps.append(qRound(count));
  return steps;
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
  ui.setupUi(this);
  auto sceneSink = std::make_unique<QtOSGSceneSink>(ui.sceneView);
  // The stage tabs weigh their step counts by the patient details of the open case.
  sceneSink->setCaseInfo(&m_caseInfo);
  m_sceneSink = std::move(sceneSink);
  m_readWatcher->setObjectName(QStringLiteral("readWatcher"));
  m_writeWatcher->setObjectName(QStringLiteral("writeWatcher"));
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
  connect(ui.treeView, &QtOSGTree::updateProperty, ui.propertyTable,
          [table = ui.propertyTable](osg::Object* object) { table->updateProperty(object); });
  setWindowTitle(appTitle() + QLatin1Char(' ') + appVersion());

  {
    const auto settings = platform::appSettings();
    m_recentFiles = settings->value(QStringLiteral("recentlyOpenedFiles")).toStringList();
    m_userDir = settings->value(QStringLiteral("userDirPath")).toString();
  }
  if (m_userDir.isEmpty())
    m_userDir = QCoreApplication::applicationDirPath();

  ui.vicesplitter->setStretchFactor(0, treeStretch);
  ui.vicesplitter->setStretchFactor(1, propertyStretch);
  for (int column = 0; column < static_cast<int>(std::size(treeColumnWidths)); ++column)
    ui.treeView->setColumnWidth(column, treeColumnWidths[column]);
  ui.treeView->header()->show();
  ui.propertyTable->setColumnWidth(0, propertyNameColumnWidth);
  ui.player->hide();
  ui.verticalLayout->setStretchFactor(ui.sceneView, fullStretch);
  ui.verticalLayout->setStretchFactor(ui.player, 0);
  on_actionSideBar_triggered(false);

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
  ui.menuFile->addMenu(m_recentMenu)->setObjectName(QStringLiteral("menuRecentOpen"));
  ui.menuFile->addActions({ ui.actionSave, ui.actionSave_as, ui.actionSaveReset, ui.actionPrint,
                            ui.actionClose, ui.actionQuit });
  ui.menuEdit->addActions({ m_undoAction, m_redoAction });
  ui.menuHelp->addActions({ ui.actionAbout, ui.actionQuickHelp, ui.actionHelpDocument,
                            ui.actionOpenSample, ui.actionReset, ui.actionFeedBack,
                            ui.actionFixInstall, ui.actionCheckUpdate });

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

  setupToolButtons();
  setupToolBars();
  setDesignMode(0);

  hostToolBar(ui.leftTool, m_topToolBar);
  hostToolBar(ui.general, m_leftToolBar);
  hostToolBar(ui.attachment, m_leftToolBar2);
  hostToolBar(ui.rightTool, m_topToolBar2);

  setActionsEnabled(false);
  m_userInfo = std::move(userInfo);
}

MainWindow::~MainWindow()
{
  // The tasks take their input by value; waiting only keeps their results from outliving us.
  m_readWatcher->waitForFinished();
  m_writeWatcher->waitForFinished();
  platform::appSettings()->setValue(QStringLiteral("recentlyOpenedFiles"), m_recentFiles);

  // The data folder is scratch space (crash records, report copies), cleared at every normal
  // exit. It is removed only when it is clearly our own folder inside the user's data home, so
  // an odd environment can never point the removal at shared data.
  const QString dataFolder =
    QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
  const QString dataHome =
    QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  const QString appName = QCoreApplication::applicationName();
  if (!dataFolder.isEmpty() && !dataHome.isEmpty() && !appName.isEmpty() &&
      dataFolder.startsWith(dataHome + QLatin1Char('/')) &&
      QFileInfo(dataFolder).fileName() == appName)
    online::deleteDirectory(dataFolder);
}

QString MainWindow::appTitle()
{
  return QStringLiteral("Sorvane System 口腔模拟软件");
}

QString MainWindow::appVersion()
{
  return QStringLiteral("2.8.0");
}

void MainWindow::setupToolButtons()
{
  Ui::MainWindow& ui = *m_ui;
  auto* attachAddMenu = new QMenu(this);
  attachAddMenu->addActions(
    { ui.actionRectangle, ui.actionTrapezium, ui.actionEllipsoid, ui.actionCrossShape });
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

void MainWindow::setTrimIcons(const char* const (&names)[6])
{
  Ui::MainWindow& ui = *m_ui;
  QAction* const trims[6] = { ui.actionXTrimUp,   ui.actionXTrimDown, ui.actionYTrimUp,
                              ui.actionYTrimDown, ui.actionZTrimUp,   ui.actionZTrimDown };
  for (int i = 0; i < 6; ++i)
    trims[i]->setIcon(resourceIcon(names[i]));
}

void MainWindow::setActionsEnabled(bool enable)
{
  const auto menus = m_ui->menuBar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
  for (QMenu* menu : menus) {
    for (QAction* action : menu->actions()) {
      if (!keepsStateWithoutCase(action->objectName()))
        action->setEnabled(enable);
    }
  }
  for (QAction* action : m_topToolBar->actions()) {
    if (action != m_ui->actionDataBase && action != m_ui->actionSettings)
      action->setEnabled(enable);
  }
  for (QAction* action : m_leftToolBar->actions())
    action->setEnabled(enable);
  for (QAction* action : m_topToolBar2->actions())
    action->setEnabled(enable);
}

void MainWindow::setDesignMode(int mode)
{
  Ui::MainWindow& ui = *m_ui;
  switch (mode) {
    case 0:
      setTrimIcons(generalTrimIcons);
      ui.centerTool->setCurrentIndex(0);
      ui.centerTool->setVisible(true);
      break;
    case 1:
      ui.centerTool->setVisible(false);
      break;
    case 2:
      setTrimIcons(attachmentTrimIcons);
      ui.centerTool->setCurrentIndex(1);
      ui.centerTool->setVisible(true);
      m_attachEditAction->setEnabled(false);
      break;
    default:
      break;
  }
}

bool MainWindow::hasUsableOpenGL()
{
  QOpenGLWidget* view = m_ui->sceneView;
  if (!view->context()) {
    // The context appears with the view's first paint; on X11 that follows the window
    // manager's map of the window, so wait for it instead of looking right after show.
    QEventLoop loop;
    QTimer::singleShot(firstFrameTimeoutMs, &loop, &QEventLoop::quit);
    connect(view, &QOpenGLWidget::frameSwapped, &loop, &QEventLoop::quit);
    view->update();
    loop.exec();
  }
  const QOpenGLContext* context = view->context();
  return context && context->isValid() && context->format().majorVersion() >= 2;
}

void MainWindow::checkOpenGL()
{
  if (hasUsableOpenGL())
    return;
  if (app::restartProgram({ QStringLiteral("openglfail") }))
    std::_Exit(0);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
  QMainWindow::resizeEvent(event);
  move(0, 0);
  const app::WindowMetrics metrics = app::windowMetrics(desktopSize());
  const QSize icon(metrics.iconSize, metrics.iconSize);
  for (QToolBar* bar : { m_topToolBar, m_topToolBar2, m_leftToolBar, m_leftToolBar2 })
    bar->setIconSize(icon);
  for (QToolButton* button : { m_attachAddButton, m_compareButton, m_autoDesignButton })
    button->setIconSize(icon);
  m_ui->horizontalLayout_3->setContentsMargins(metrics.stripMargin, metrics.stripMargin,
                                               metrics.stripMargin, metrics.stripMargin);
  for (QToolBar* bar : { m_topToolBar, m_leftToolBar, m_leftToolBar2 })
    scene::setToolBarButtonStyle(bar, metrics.buttonPadding);
}

void MainWindow::on_actionSideBar_triggered(bool checked)
{
  Ui::MainWindow& ui = *m_ui;
  const int sideBar = checked ? app::windowMetrics(desktopSize()).sideBarStretch : 0;
  ui.vicesplitter->setVisible(checked);
  ui.horizontalLayout->setStretch(0, fullStretch - sideBar);
  ui.horizontalLayout->setStretch(1, sideBar);
}

void MainWindow::setCaseSceneSink(std::unique_ptr<CaseSceneSink> sink)
{
  m_sceneSink = std::move(sink);
}

void MainWindow::setUserPrompts(std::unique_ptr<UserPrompts> prompts)
{
  m_prompts = std::move(prompts);
}

bool MainWindow::ioRunning() const
{
  return m_readWatcher->isRunning() || m_writeWatcher->isRunning();
}

void MainWindow::openFile(const QString& path)
{
  if (!m_sceneSink->hasCase()) {
    m_currentPath = path;
    loadCaseFile(m_currentPath);
    return;
  }
  if (m_prompts->question(this, QStringLiteral("警告"), QStringLiteral("是否打开新文件?"),
                          QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  if (m_sceneSink->isModified() &&
      m_prompts->question(this, QStringLiteral("警告：文件更改未保存"),
                          QStringLiteral("是否保存当前文件?"),
                          QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
    m_pendingAction = OpenFileAfterSave;
    m_pendingOpenPath = path;
    saveFile(m_currentPath, false);
    return;
  }
  replaceCase(path);
}

void MainWindow::replaceCase(const QString& path)
{
  // The shown case is closed only once the new file has proved to be a case file, so a file
  // that is refused leaves the user with the case they had.
  CaseFile::DecodeResult read = readCaseFile(path);
  if (!read.ok())
    return;
  closeCase();
  setActionsEnabled(true);
  m_currentPath = path;
  startCase(path, std::move(read.record));
}

void MainWindow::saveFile(const QString& path, bool reset)
{
  osg::ref_ptr<osg::Node> scene = m_sceneSink->sceneToStore(reset);
  if (scene)
    startWriteNodes(path, scene, reset);
}

void MainWindow::closeCase()
{
  Ui::MainWindow& ui = *m_ui;
  ui.player->hide();
  ui.verticalLayout->setStretchFactor(ui.sceneView, fullStretch);
  ui.verticalLayout->setStretchFactor(ui.player, 0);
  on_actionSideBar_triggered(false);
  connectAttachmentEdits(false);
  m_attachmentMenu->clearAttachments();
  m_sceneSink->removeStages();
  m_sceneSink->clearCase();
  ui.treeView->clear();
  ui.propertyTable->resetTable();
  ui.statusBar->clearMessage();
  for (QAction* action :
       { ui.actionFullScreen, ui.actionShowCurve, ui.actionShowStripping, ui.actionShowNumber,
         ui.actionCreateAnimation, ui.actionMeasure, ui.actionOrignalCurve, ui.actionActiveCompare,
         ui.actionOcclusion, ui.actionSideBar }) {
    const QSignalBlocker blocker(action);
    action->setChecked(false);
  }
  m_undoStack->clear();
  m_caseInfo.clear();
  m_caseImages.clear();
  m_screenshotNumber = 1;
  setDesignMode(0);
}

void MainWindow::loadCaseFile(const QString& path)
{
  CaseFile::DecodeResult read = readCaseFile(path);
  if (read.ok())
    startCase(path, std::move(read.record));
}

CaseFile::DecodeResult MainWindow::readCaseFile(const QString& path)
{
  // Refused before anything is read: the maps belong to the case being read or saved.
  if (ioRunning()) {
    m_prompts->warning(this, QStringLiteral("I/O 端口冲突"),
                       QStringLiteral("请等待当前文件加载完成"));
    return { {}, {}, CaseFile::Error::CannotOpen };
  }
  CaseFile::DecodeResult read = CaseFile::readFile(path);
  if (read.error != CaseFile::Error::None && read.error != CaseFile::Error::CannotOpen) {
    qInfo("case file %s refused: %s", qUtf8Printable(path), CaseFile::errorText(read.error));
    m_prompts->warning(this, QStringLiteral("加载失败"),
                       path + QStringLiteral("与此版本的Sorvane System不兼容"));
  }
  return read;
}

void MainWindow::startCase(const QString& path, CaseFile record)
{
  m_caseInfo = std::move(record.caseInfo);
  m_caseImages = std::move(record.caseImages);
  m_stageMatrices = std::move(record.stageMatrices);
  m_stageAttachments = std::move(record.stageAttachments);
  startReadNodes(path, record.sceneData);
}

void MainWindow::addRecentFile(const QString& path, QStringList& list)
{
  const QString absolute = QFileInfo(path).absoluteFilePath();
  if (list.contains(absolute))
    return;
  while (list.size() >= maxRecentFiles)
    list.removeLast();
  list.prepend(absolute);
  platform::appSettings()->setValue(QStringLiteral("recentlyOpenedFiles"), list);
}

void MainWindow::setupRecentFilesMenu()
{
  m_recentMenu->clear();
  m_recentMenu->setEnabled(!m_recentFiles.isEmpty());
  for (const QString& path : m_recentFiles) {
    // A "&" in a path would be taken for a mnemonic: the text doubles it, the data keeps it.
    QAction* action = m_recentMenu->addAction(QString(path).replace(QLatin1Char('&'), "&&"));
    action->setData(path);
  }
}

void MainWindow::recentFileActivated(QAction* action)
{
  const QString path = action->data().toString();
  if (path.isEmpty())
    return;
  if (QFileInfo::exists(path))
    openFile(path);
  else
    m_prompts->critical(this, QStringLiteral("错误"), path + QStringLiteral("不存在或已被删除"));
}

void MainWindow::checkStateChanged(QTreeWidgetItem* item, int column, bool f)
{
  const QString text = item->text(0);
  switch (column) {
    case 1:
      m_sceneSink->setToothHidden(text, f);
      break;
    case 2:
      m_sceneSink->setToothLocked(text, f);
      break;
    case 3:
      m_sceneSink->setToothAlone(text, f);
      break;
    default:
      break;
  }
}

void MainWindow::startReadNodes(const QString& path, const QByteArray& sceneBytes)
{
  if (ioRunning()) {
    m_prompts->warning(this, QStringLiteral("I/O 端口冲突"),
                       QStringLiteral("请等待当前文件加载完成"));
    return;
  }
  m_ui->statusBar->showMessage(QStringLiteral("加载 %1").arg(path));
  m_readWatcher->setProperty(filenameProperty, path);
  m_readWatcher->setFuture(QtConcurrent::run(&MainWindow::readNodes, sceneBytes));
}

osg::ref_ptr<osg::Node> MainWindow::readNodes(QByteArray sceneBytes)
{
  osgDB::ReaderWriter* reader = osgDB::Registry::instance()->getReaderWriterForExtension("ive");
  if (!reader)
    return {};
  // A hostile scene can crash or hang the ive reader itself; a child process with time and
  // memory limits reads it first, and only bytes it read safely are read here.
  const IsolatedSceneCheck::Result check = IsolatedSceneCheck().check(sceneBytes);
  if (check != IsolatedSceneCheck::Result::Ok) {
    qInfo("scene bytes refused: %s", IsolatedSceneCheck::resultText(check));
    return {};
  }
  // The scene bytes come from a file anyone may have written: a declared size can make the
  // reader allocate beyond memory. That is a file that cannot be read, not a program failure.
  try {
    ReadNodeBuffer buffer(sceneBytes);
    std::istream stream(&buffer);
    osgDB::ReaderWriter::ReadResult result = reader->readNode(stream);
    return osg::ref_ptr<osg::Node>(result.takeNode());
  } catch (const std::exception& error) {
    qInfo("scene bytes could not be read: %s", error.what());
    return {};
  }
}

void MainWindow::readNodesFinished()
{
  const osg::ref_ptr<osg::Node> node = m_readWatcher->result();
  const QString filename = m_readWatcher->property(filenameProperty).toString();
  const QFileInfo file(filename);
  if (!node) {
    m_prompts->warning(this, QStringLiteral("加载失败"),
                       QStringLiteral("文件 %1 读取失败").arg(filename));
    return;
  }
  if (file.suffix() == QLatin1String("bak"))
    m_prompts->information(
      this, QStringLiteral("恢复成功"),
      QStringLiteral("文件 %1 已从软件运行错误中恢复成功").arg(file.baseName()));

  if (!m_ui->treeView->buildTree(node.get()) || !m_sceneSink->loadCase(node.get())) {
    closeCase();
    m_prompts->warning(this, QStringLiteral("加载失败"),
                       QStringLiteral("文件 %1 读取失败").arg(filename));
    return;
  }
  m_sceneSink->showStages(&m_stageMatrices, &m_stageAttachments);
  connectAttachmentEdits(true);
  if (auto* sink = dynamic_cast<QtOSGSceneSink*>(m_sceneSink.get())) {
    if (StageManageWidget* stages = sink->stageWidget()) {
      connect(stages, &StageManageWidget::stepModified, this, &MainWindow::stepModified);
      connect(stages, &StageManageWidget::editEnabled, this, &MainWindow::editEnabled);
    }
  }
  const auto age = m_caseInfo.constFind(QStringLiteral("患者年龄"));
  if (age != m_caseInfo.constEnd() && age->toInt() <= youngPatientAge)
    m_prompts->warning(this, QStringLiteral("警告"),
                       QStringLiteral("患者年龄过小，请核对患者乳牙是否更换完毕，并谨慎的设计方案，"
                                      "以配合患者颌骨发育"));
  addRecentFile(m_currentPath, m_recentFiles);
  const QString done = QStringLiteral("加载 '%1'' 完成...").arg(filename);
  m_ui->statusBar->showMessage(done);
  qInfo().noquote() << done;
  setWindowTitle(appTitle() + QLatin1Char(' ') + appVersion() + QStringLiteral(" - ") +
                 file.baseName());
  setActionsEnabled(true);
}

void MainWindow::startWriteNodes(const QString& path, osg::ref_ptr<osg::Node> node, bool reset)
{
  if (ioRunning()) {
    m_prompts->warning(this, QStringLiteral("I/O 端口冲突"),
                       QStringLiteral("请等待当前文件保存完成"));
    return;
  }
  m_ui->statusBar->showMessage(QStringLiteral("正在保存 %1").arg(path));
  m_writeWatcher->setProperty(filenameProperty, path);
  m_writeWatcher->setProperty(isResetProperty, reset);

  m_saveSnapshot = CaseFile();
  m_saveSnapshot.caseInfo = m_caseInfo;
  m_saveSnapshot.caseImages = m_caseImages;
  if (!reset) {
    m_sceneSink->commitEmptyStage(true);
    m_saveSnapshot.stageMatrices = m_stageMatrices;
    m_saveSnapshot.stageAttachments = m_stageAttachments;
    m_sceneSink->commitEmptyStage(false);
  }
  m_writeWatcher->setFuture(QtConcurrent::run(&MainWindow::writeNodes, std::move(node)));
}

QByteArray MainWindow::writeNodes(osg::ref_ptr<osg::Node> node)
{
  if (!node)
    return {};
  try {
    // The ive writer wants a file; the temporary one goes when this task ends.
    QTemporaryFile file(
      QDir::tempPath() + QDir::separator() +
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")) +
      QStringLiteral("-XXXXXX.ive"));
    if (!file.open())
      return {};
    const QString name = file.fileName();
    file.close();
    if (!osgDB::writeNodeFile(*node, name.toUtf8().toStdString()))
      return {};
    QFile written(name);
    if (!written.open(QIODevice::ReadOnly))
      return {};
    return written.readAll();
  } catch (const std::exception& error) {
    qInfo("scene could not be written: %s", error.what());
    return {};
  }
}

void MainWindow::writeNodesFinished()
{
  QProgressDialog progress(QStringLiteral("正在保存文件"), QStringLiteral("取消"), 0,
                           saveProgressDone, this);
  progress.setWindowTitle(QStringLiteral("保存进度"));
  progress.setCancelButton(nullptr);
  progress.setFont(QFont(QStringLiteral("微软雅黑")));
  progress.show();
  progress.setValue(0);
  QCoreApplication::processEvents();

  const QString filename = m_writeWatcher->property(filenameProperty).toString();
  const bool reset = m_writeWatcher->property(isResetProperty).toBool();
  const QByteArray sceneBytes = m_writeWatcher->result();
  auto fail = [this, &filename] {
    m_prompts->warning(this, QStringLiteral("错误"), QStringLiteral("保存 %1 失败").arg(filename));
  };
  if (sceneBytes.isEmpty()) {
    fail();
    return;
  }

  QApplication::setOverrideCursor(Qt::WaitCursor);
  CaseFile record = std::move(m_saveSnapshot);
  m_saveSnapshot = CaseFile();
  record.sceneData = sceneBytes;
  const QByteArray fileBytes =
    record.encode(reset ? CaseFile::Layout::FreshCopy : CaseFile::Layout::Normal);
  progress.setValue(saveProgressComposed);
  progress.setValue(saveProgressOpened);
  // Written through a temporary file that replaces the target only when complete, so a full
  // disk or a crash never leaves a half-written case behind.
  if (CaseFile::writeFile(filename, fileBytes) != CaseFile::Error::None) {
    QApplication::restoreOverrideCursor();
    fail();
    return;
  }
  const QString saved = QStringLiteral("保存 %1 成功").arg(filename);
  m_ui->statusBar->showMessage(saved);
  qInfo().noquote() << saved;

  QCoreApplication::processEvents();
  progress.setValue(saveProgressDone);
  // A fresh copy saved the case nowhere: the open case keeps its unsaved changes.
  if (!reset)
    m_sceneSink->setModified(false);
  QApplication::restoreOverrideCursor();
  carryOutPendingAction();
}

void MainWindow::carryOutPendingAction()
{
  const int action = m_pendingAction;
  m_pendingAction = NoPendingAction;
  switch (action) {
    case CloseWindowAfterSave:
      close();
      break;
    case CloseCaseAfterSave:
      closeCase();
      setActionsEnabled(false);
      break;
    case OpenFileAfterSave:
      replaceCase(std::exchange(m_pendingOpenPath, QString()));
      break;
    default:
      break;
  }
}

void MainWindow::on_actionOpen_triggered()
{
  const QString path =
    m_prompts->openFileName(this, QStringLiteral("选择文件"), m_userDir, caseFileFilter);
  if (path.isEmpty())
    return;
  if (QFileInfo::exists(path))
    openFile(path);
  else
    m_prompts->warning(this, QStringLiteral("文件打开失败"),
                       QStringLiteral("文件 '%1' 不存在").arg(path));
}

void MainWindow::on_actionOpenSample_triggered()
{
  const QString path = QCoreApplication::applicationDirPath() + QDir::separator() +
                       QStringLiteral("sorvanesystem_sample.ivex");
  if (QFileInfo::exists(path))
    openFile(path);
  else
    m_prompts->warning(this, QStringLiteral("警告"),
                       QStringLiteral("示例文件缺失，请重新安装或修复安装后再次尝试打开"));
}

void MainWindow::on_actionSave_triggered()
{
  saveFile(m_currentPath, false);
}

void MainWindow::on_actionSave_as_triggered()
{
  const QString path =
    m_prompts->saveFileName(this, QStringLiteral("文件另存为"), m_userDir, caseFileFilter);
  if (!path.isEmpty())
    saveFile(path, false);
}

void MainWindow::on_actionSaveReset_triggered()
{
  const QString suggestion = m_userDir + QDir::separator() + QFileInfo(m_currentPath).baseName() +
                             QStringLiteral("（全新副本）.ivex");
  const QString path =
    m_prompts->saveFileName(this, QStringLiteral("导出全新副本文件"), suggestion, caseFileFilter);
  if (!path.isEmpty())
    saveFile(path, true);
}

void MainWindow::on_actionClose_triggered()
{
  if (m_sceneSink->isModified()) {
    const auto answer = m_prompts->question(
      this, QStringLiteral("警告：文件更改未保存"), QStringLiteral("是否保存文件?"),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
      m_pendingAction = CloseCaseAfterSave;
      saveFile(m_currentPath, false);
      return;
    }
    if (answer != QMessageBox::No)
      return;
  }
  closeCase();
  setActionsEnabled(false);
}

// Quitting is closing the window, with its question about an unsaved case.
void MainWindow::on_actionQuit_triggered()
{
  close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
  if (!m_sceneSink->isModified()) {
    event->accept();
    return;
  }
  const auto answer = m_prompts->question(this, QStringLiteral("警告"),
                                          QStringLiteral("文件更改未保存，是否保存文件?"),
                                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Yes) {
    event->ignore();
    m_pendingAction = CloseWindowAfterSave;
    saveFile(m_currentPath, false);
  } else if (answer == QMessageBox::No) {
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::dragUndoStack(osg::MatrixTransform* movedGeode, osg::Matrixd& movedFromMatrix)
{
  auto* command = new DragCommand(movedGeode, movedFromMatrix, nullptr);
  m_undoStack->push(command); // the stack owns it from here
  command->setSkipFirstRedo(false);
  QtOSGScene* view = m_ui->sceneView;
  OSGDesignModel* model = view->designModel();
  connect(command, &DragCommand::updateGeneralCurve, model, &OSGDesignModel::updateGeneralCurve);
  connect(command, &DragCommand::updateNurbsSurface, model, &OSGDesignModel::updateNurbsSurface);
  connect(command, &DragCommand::updateCosine, this, &MainWindow::updateCosine);
  connect(command, &DragCommand::updateDragMat, view, &QtOSGScene::updateDragMat);
  view->setModified(true);
}

void MainWindow::autoDesignUndoStack(MatrixTransformList* geodelist,
                                     std::vector<osg::Matrixd>& matGroup)
{
  auto* command = new AutoDesignCommand(geodelist, matGroup, nullptr);
  m_undoStack->push(command);
  command->setSkipFirstRedo(false);
  QtOSGScene* view = m_ui->sceneView;
  OSGDesignModel* model = view->designModel();
  connect(command, &AutoDesignCommand::updateAutoDesign, model, &OSGDesignModel::updateAutoDesign);
  connect(command, &AutoDesignCommand::updateGeneralCurve, model,
          &OSGDesignModel::updateGeneralCurve);
  connect(command, &AutoDesignCommand::updateCosine, this, &MainWindow::updateCosine);
  view->setModified(true);
}

void MainWindow::curveDesignUndoStack(osg::MatrixTransform* geode, osg::Matrixd& oldGeodeMat,
                                      osg::MatrixTransform* box, osg::Matrixd& oldBoxMat)
{
  auto* command = new CurveDesignCommand(geode, oldGeodeMat, box, oldBoxMat, nullptr);
  m_undoStack->push(command);
  command->setSkipFirstRedo(false);
  QtOSGScene* view = m_ui->sceneView;
  OSGDesignModel* model = view->designModel();
  connect(command, &CurveDesignCommand::updateGeneralCurve, model,
          &OSGDesignModel::updateGeneralCurve);
  connect(command, &CurveDesignCommand::updateProjectCurve, model,
          &OSGDesignModel::updateProjectCurve);
  connect(command, &CurveDesignCommand::updateNurbsSurface, model,
          &OSGDesignModel::updateNurbsSurface);
  connect(command, &CurveDesignCommand::updateCosine, this, &MainWindow::updateCosine);
  view->setModified(true);
}

void MainWindow::connectAttachmentEdits(bool connected)
{
  OSGDesignModel* model = m_ui->sceneView->designModel();
  if (!connected) {
    disconnect(model, &OSGDesignModel::attachEdited, this, &MainWindow::attachEditedUndoStack);
    disconnect(model, &OSGDesignModel::updateParFromDrag, m_attachmentMenu,
               &AttachmentMenu::updateParFromDrag);
    return;
  }
  // Direct: the model's arguments live only while it emits.
  connect(model, &OSGDesignModel::attachEdited, this, &MainWindow::attachEditedUndoStack,
          static_cast<Qt::ConnectionType>(Qt::UniqueConnection | Qt::DirectConnection));
  connect(model, &OSGDesignModel::updateParFromDrag, m_attachmentMenu,
          &AttachmentMenu::updateParFromDrag, Qt::UniqueConnection);
}

void MainWindow::attachEditedUndoStack(OSGAttachmentModel* movedGeode,
                                       osg::Matrixd& movedFromMatrix,
                                       AttachmentModelPar& editFromPar)
{
  auto* command = new AttachEditCommand(movedGeode, movedFromMatrix, editFromPar, nullptr);
  m_undoStack->push(command);
  command->setSkipFirstRedo(false);
  QtOSGScene* view = m_ui->sceneView;
  connect(command, &AttachEditCommand::updateDragMat, view, &QtOSGScene::updateDragMat);
  connect(command, &AttachEditCommand::updateParFromDrag, m_attachmentMenu,
          &AttachmentMenu::updateParFromDrag);
  view->setModified(true);
}

void MainWindow::stepModified(bool clear_undo)
{
  if (clear_undo)
    m_undoStack->clear();
  QtOSGScene* view = m_ui->sceneView;
  view->setModified(true);
  view->draggerManager()->selectDragger("");
}

void MainWindow::editEnabled(bool enable)
{
  Ui::MainWindow& ui = *m_ui;
  ui.centerTool->setEnabled(enable);
  m_undoAction->setEnabled(enable);
  m_redoAction->setEnabled(enable);
  for (QAction* action : { ui.actionPrint, ui.actionSwapDesignMode, ui.actionFillet,
                           static_cast<QAction*>(m_autoDesignAction) })
    action->setEnabled(enable);
  if (ui.sceneView->designMode() == CurveDesignMode) {
    ui.sceneView->enterGeneralMode();
    if (ui.sceneView->designMode() == GeneralDesignMode)
      setDesignMode(0);
  }
}

void MainWindow::updateCosine(QString s, double m, double r)
{
  m_ui->treeView->updateCosine(s, m, r);
  updateAnalysis(s);
  updateTreatmentTime();
}

void MainWindow::clearCosine(QString s)
{
  m_ui->treeView->clearCosine(s);
  updateAnalysis(s);
  updateTreatmentTime();
}

void MainWindow::updateAnalysis(const QString& s)
{
  OSGDesignModel* model = m_ui->sceneView->designModel();
  const design::CaseAnalysis analysis =
    design::caseAnalysis(s, model->archReferenceValues(), model->upperJaw().strippingValues,
                         model->lowerJaw().strippingValues);
  QtOSGProperty* table = m_ui->propertyTable;
  // Only the moved tooth's jaw is recomputed; the other jaw's crowding keeps its text.
  if (!analysis.upperCrowding.isEmpty()) {
    setDescription(model, upperCrowdingEntry, analysis.upperCrowding);
    table->setItemValue(QStringLiteral("上颌拥挤度"), analysis.upperCrowding);
  }
  if (!analysis.lowerCrowding.isEmpty()) {
    setDescription(model, lowerCrowdingEntry, analysis.lowerCrowding);
    table->setItemValue(QStringLiteral("下颌拥挤度"), analysis.lowerCrowding);
  }
  setDescription(model, anteriorBoltonEntry, analysis.anteriorBolton);
  table->setItemValue(QStringLiteral("前牙Bolton比"), analysis.anteriorBolton);
  setDescription(model, overallBoltonEntry, analysis.overallBolton);
  table->setItemValue(QStringLiteral("全牙Bolton比"), analysis.overallBolton);
}

void MainWindow::updateTreatmentTime()
{
  // The stage tabs count the steps; while none are shown the case has no steps.
  auto* sink = dynamic_cast<QtOSGSceneSink*>(m_sceneSink.get());
  const StageManageWidget* stages = sink ? sink->stageWidget() : nullptr;
  const QVector<int> plannedSteps = stages ? wholeSteps(stages->stepCounts(false)) : QVector<int>();
  const QVector<int> storedSteps = stages ? wholeSteps(stages->stepCounts(true)) : QVector<int>();
  m_ui->propertyTable->setItemValue(QStringLiteral("治疗时间"),
                                    design::treatmentTimeText(plannedSteps));
  m_ui->sceneView->setTreatmentTime(design::treatmentTimeText(storedSteps));
}

void MainWindow::handlePick(MatrixTransformList* list)
{
  if (!list || list->empty())
    return;
  QtOSGScene* view = m_ui->sceneView;
  view->draggerManager()->setTargets(*list);
  osg::MatrixTransform* first = list->front().get();
  const QString name = QString::fromStdString(first ? first->getName() : std::string());
  const bool attachment = name.contains(QLatin1String("attach"));
  const bool curve = name.contains(QLatin1String("curve"));
  if (!attachment && !curve) {
    QtOSGTree* tree = m_ui->treeView;
    const QString position = geometry::toothPositionText(name);
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
      QTreeWidgetItem* item = tree->topLevelItem(row);
      if (item->text(0) == position) {
        tree->scrollToItem(item);
        tree->setCurrentItem(item);
      }
    }
  }
  if (curve)
    view->draggerManager()->selectDragger("plane");
  if (attachment) {
    auto* model = dynamic_cast<OSGAttachmentModel*>(first);
    m_attachEditAction->setEnabled(model != nullptr);
    if (model)
      m_attachmentMenu->setAttachment(model);
    setAttachEditable(!name.contains(QLatin1String("unedit")));
  }
}

void MainWindow::ItemWasClicked(QTreeWidgetItem* current)
{
  const QTreeWidgetItem* item = m_ui->treeView->currentItem();
  if (current && item)
    m_ui->sceneView->selectToothByText(item->text(0));
}

void MainWindow::setAttachEditable(bool e)
{
  const bool editEnabled = m_attachEditAction->isEnabled();
  for (QAction* action : m_leftToolBar2->actions())
    action->setEnabled(e);
  m_attachEditAction->setEnabled(editEnabled);
  if (!e) {
    m_ui->actionDelete_Attachment->setEnabled(true);
    m_ui->actionDeleteAllAttachments->setEnabled(true);
    m_attachEditAction->setEnabled(false);
  }
}

void MainWindow::realCalSurface(bool f, int style)
{
  const QString value = f ? QStringLiteral("1") : QStringLiteral("0");
  QtOSGScene* view = m_ui->sceneView;
  switch (style) {
    case 0:
      platform::appSettings()->setValue(QStringLiteral("designRealTimeCal"), value);
      if (view->hasModel("DESIGNMODEL"))
        view->designModel()->setRealTimeSurface(f);
      break;
    case 1:
      platform::appSettings()->setValue(QStringLiteral("animRealTimeCal"), value);
      break;
    default:
      break;
  }
}
