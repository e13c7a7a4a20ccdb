// The main window's case files: opening, reading, saving, writing and the recent list.
#include "app/MainWindow.h"

#include "app/CaseSceneSink.h"
#include "app/MessageBoxPrompts.h"
#include "app/QtOSGSceneSink.h"
#include "app/ReadNodeBuffer.h"
#include "helpers/sceneCheck/IsolatedSceneCheck.h"
#include "helpers/sceneCheck/StartedSceneCheck.h"
#include "platform/appSettings.h"
#include "platform/defaultUserFolder.h"
#include "scene/QtOSGScene.h"
#include "stages/StageManageWidget.h"
#include "stages/storedPose.h"

#include "ui_MainWindow.h"

#include <osg/Node>
#include <osgDB/ReaderWriter>
#include <osgDB/Registry>
#include <osgDB/WriteFile>

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QScopedValueRollback>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <istream>
#include <utility>

namespace {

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

const QString caseFileFilter = QStringLiteral("数据文件(*.ivex)");
const char* const filenameProperty = "filename";
const char* const saveKindProperty = "savekind";

// Whether two paths name one file, also through a link. QFileInfo's own comparison takes two
// missing files for the same (both have an empty canonical path).
bool isSameFile(const QString& first, const QString& second)
{
  const QFileInfo a(first);
  const QFileInfo b(second);
  return a.absoluteFilePath() == b.absoluteFilePath() ||
         (a.exists() && b.exists() && a.canonicalFilePath() == b.canonicalFilePath());
}

} // namespace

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
  return m_readWatcher->isRunning() || m_finishingRead || saveRunning();
}

bool MainWindow::saveRunning() const
{
  return m_writeWatcher->isRunning() || m_finishingSave;
}

bool MainWindow::caseModified() const
{
  return m_sceneSink->isModified() || (m_savingChanges && m_sceneSink->hasCase());
}

QString MainWindow::userDir() const
{
  if (m_userDirChosen)
    return m_userDir;
  const QString caseFolder =
    m_sceneSink->hasCase() ? QFileInfo(m_currentPath).absolutePath() : QString();
  return platform::defaultUserFolder(QCoreApplication::applicationDirPath(), caseFolder);
}

// The current path changes only once the scene of the new file has been read and shown, so it
// always names the file of the case on screen, whatever is refused on the way.
void MainWindow::openFile(const QString& path)
{
  if (!m_sceneSink->hasCase()) {
    loadCaseFile(path);
    return;
  }
  if (m_prompts->question(this, QStringLiteral("警告"), QStringLiteral("是否打开新文件?"),
                          QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  if (caseModified()) {
    // Escape or the window's close button answers Cancel: the case stays as it is, unsaved.
    const auto answer = m_prompts->question(
      this, QStringLiteral("警告：文件更改未保存"), QStringLiteral("是否保存当前文件?"),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
      m_pendingAction = OpenFileAfterSave;
      m_pendingOpenPath = path;
      saveFile(m_currentPath, SaveKind::CaseFile);
      return;
    }
    if (answer != QMessageBox::No)
      return;
  }
  replaceCase(path);
}

void MainWindow::replaceCase(const QString& path)
{
  // The shown case is closed only once the new file has proved to be a case file, so a file
  // that is refused leaves the user with the case they had.
  std::unique_ptr<StartedSceneCheck> sceneCheck;
  CaseFile::DecodeResult read = readCaseFile(path, sceneCheck);
  if (!read.ok())
    return;
  closeCase();
  setActionsEnabled(true);
  startCase(path, std::move(read.record), std::move(sceneCheck));
}

void MainWindow::saveFile(const QString& path, SaveKind kind)
{
  osg::ref_ptr<osg::Node> scene = m_sceneSink->sceneToStore(kind == SaveKind::FreshCopy);
  if (scene)
    startWriteNodes(path, scene, kind);
}

void MainWindow::loadCaseFile(const QString& path)
{
  std::unique_ptr<StartedSceneCheck> sceneCheck;
  CaseFile::DecodeResult read = readCaseFile(path, sceneCheck);
  if (read.ok())
    startCase(path, std::move(read.record), std::move(sceneCheck));
}

CaseFile::DecodeResult MainWindow::readCaseFile(const QString& path,
                                                std::unique_ptr<StartedSceneCheck>& sceneCheck)
{
  // Refused before anything is read: the maps belong to the case being read or saved.
  if (ioRunning()) {
    m_prompts->warning(this, QStringLiteral("I/O 端口冲突"),
                       QStringLiteral("请等待当前文件加载完成"));
    return { {}, {}, CaseFile::Error::CannotOpen };
  }
  // The scene checker loads while the file is decoded; a file that proves no case ends it.
  sceneCheck = IsolatedSceneCheck().start();
  CaseFile::DecodeResult read = CaseFile::readFile(path);
  if (!read.ok())
    sceneCheck.reset();
  if (read.error == CaseFile::Error::CannotOpen) {
    // A path from the command line or the desktop was never checked, and a file may lack the
    // user's read permission: either way the user is told, not left with an empty window.
    if (!path.isEmpty()) {
      const bool exists = QFileInfo::exists(path);
      qWarning("case file %s cannot be opened: %s", qUtf8Printable(path),
               exists ? CaseFile::errorText(read.error) : "it does not exist");
      m_prompts->warning(this, QStringLiteral("文件打开失败"),
                         (exists ? QStringLiteral("文件 '%1' 无法读取，请检查文件的读取权限")
                                 : QStringLiteral("文件 '%1' 不存在"))
                           .arg(path));
    }
  } else if (!read.ok()) {
    qInfo("case file %s refused: %s", qUtf8Printable(path), CaseFile::errorText(read.error));
    m_prompts->warning(this, QStringLiteral("加载失败"),
                       path + QStringLiteral("与此版本的Sorvane System不兼容"));
  }
  return read;
}

void MainWindow::startCase(const QString& path, CaseFile record,
                           std::unique_ptr<StartedSceneCheck> sceneCheck)
{
  m_caseInfo = std::move(record.caseInfo);
  m_caseImages = std::move(record.caseImages);
  m_stageMatrices = std::move(record.stageMatrices);
  m_stageAttachments = std::move(record.stageAttachments);
  m_droppedPoses = stages::dropUnusablePoses(m_stageMatrices);
  startReadNodes(path, record.sceneData, std::move(sceneCheck));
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

void MainWindow::startReadNodes(const QString& path, const QByteArray& sceneBytes,
                                std::unique_ptr<StartedSceneCheck> sceneCheck)
{
  if (ioRunning()) {
    m_prompts->warning(this, QStringLiteral("I/O 端口冲突"),
                       QStringLiteral("请等待当前文件加载完成"));
    return;
  }
  m_ui->statusBar->showMessage(QStringLiteral("加载 %1").arg(path));
  m_readWatcher->setProperty(filenameProperty, path);
  m_readWatcher->setFuture(
    QtConcurrent::run(&MainWindow::readNodes, sceneBytes,
                      std::shared_ptr<StartedSceneCheck>(std::move(sceneCheck))));
}

osg::ref_ptr<osg::Node> MainWindow::readNodes(QByteArray sceneBytes,
                                              std::shared_ptr<StartedSceneCheck> checker)
{
  osgDB::ReaderWriter* reader = osgDB::Registry::instance()->getReaderWriterForExtension("ive");
  if (!reader)
    return {};
  // A hostile scene can crash or hang the ive reader itself; a child process with time and
  // memory limits reads it first, and only bytes it read safely are read here.
  if (!checker)
    checker = IsolatedSceneCheck().start();
  const IsolatedSceneCheck::Result check = checker->check(sceneBytes);
  checker.reset();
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
  const QScopedValueRollback<bool> finishing(m_finishingRead, true);
  const osg::ref_ptr<osg::Node> node = m_readWatcher->result();
  const QString filename = m_readWatcher->property(filenameProperty).toString();
  const QFileInfo file(filename);
  const QMap<QString, QStringList> droppedPoses = std::exchange(m_droppedPoses, {});
  // A replaced case is already closed: without a scene there is nothing for the commands.
  auto refuse = [this, &filename] {
    if (!m_sceneSink->hasCase())
      showNoCase();
    m_prompts->warning(this, QStringLiteral("加载失败"),
                       QStringLiteral("文件 %1 读取失败").arg(filename));
  };
  if (!node) {
    refuse();
    return;
  }
  if (file.suffix() == QLatin1String("bak"))
    m_prompts->information(
      this, QStringLiteral("恢复成功"),
      QStringLiteral("文件 %1 已从软件运行错误中恢复成功").arg(file.baseName()));

  if (!m_ui->treeView->buildTree(node.get()) || !m_sceneSink->loadCase(node.get())) {
    closeCase();
    refuse();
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
  if (!droppedPoses.isEmpty())
    m_prompts->warning(this, QStringLiteral("警告"), stages::droppedPosesText(droppedPoses));
  m_currentPath = filename;
  addRecentFile(m_currentPath, m_recentFiles);
  const QString done = QStringLiteral("加载 '%1'' 完成...").arg(filename);
  m_ui->statusBar->showMessage(done);
  qInfo().noquote() << done;
  setWindowTitle(windowTitleFor(file.baseName()));
  setActionsEnabled(true);
}

void MainWindow::startWriteNodes(const QString& path, osg::ref_ptr<osg::Node> node, SaveKind kind)
{
  if (ioRunning()) {
    m_prompts->warning(this, QStringLiteral("I/O 端口冲突"),
                       QStringLiteral("请等待当前文件保存完成"));
    return;
  }
  m_ui->statusBar->showMessage(QStringLiteral("正在保存 %1").arg(path));
  m_writeWatcher->setProperty(filenameProperty, path);
  m_writeWatcher->setProperty(saveKindProperty, static_cast<int>(kind));

  m_saveSnapshot = CaseFile();
  m_saveSnapshot.caseInfo = m_caseInfo;
  m_saveSnapshot.caseImages = m_caseImages;
  if (kind != SaveKind::FreshCopy) {
    m_sceneSink->commitEmptyStage(true);
    m_saveSnapshot.stageMatrices = m_stageMatrices;
    m_saveSnapshot.stageAttachments = m_stageAttachments;
    m_sceneSink->commitEmptyStage(false);
  }
  // Only a save of the case's own file puts its changes where the case is kept; after a copy
  // the opened file still lacks them.
  if (kind == SaveKind::CaseFile) {
    m_savingChanges = m_sceneSink->isModified();
    m_sceneSink->setModified(false);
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
  // Everything of this save is taken before the progress dialog lets events in, and until the
  // slot ends the window counts as saving: a save asked for meanwhile is refused, never crossed
  // with this one.
  const QString filename = m_writeWatcher->property(filenameProperty).toString();
  const auto kind = static_cast<SaveKind>(m_writeWatcher->property(saveKindProperty).toInt());
  const QByteArray sceneBytes = m_writeWatcher->result();
  CaseFile record = std::exchange(m_saveSnapshot, CaseFile());
  bool saved = false;
  {
    const QScopedValueRollback<bool> finishing(m_finishingSave, true);
    const auto layout =
      kind == SaveKind::FreshCopy ? CaseFile::Layout::FreshCopy : CaseFile::Layout::Normal;
    saved = writeCaseFile(filename, layout, sceneBytes, std::move(record));
    // Edits made while the file was written have set the flag again; a failure puts back the
    // changes it did not save.
    if (!saved && m_savingChanges && m_sceneSink->hasCase())
      m_sceneSink->setModified(true);
    m_savingChanges = false;
  }
  // A waiting close or open may go ahead only once the case's changes are in the case's own
  // file: a copy or a fresh copy leaves them out of it, so the action keeps waiting for a save
  // that does.
  if (saved && kind == SaveKind::CaseFile)
    carryOutPendingAction();
  if (std::exchange(m_closeAfterSave, false))
    close();
}

bool MainWindow::writeCaseFile(const QString& filename, CaseFile::Layout layout,
                               const QByteArray& sceneBytes, CaseFile record)
{
  QProgressDialog progress(QStringLiteral("正在保存文件"), QStringLiteral("取消"), 0,
                           saveProgressDone, this);
  progress.setWindowTitle(QStringLiteral("保存进度"));
  progress.setCancelButton(nullptr);
  progress.setFont(QFont(QStringLiteral("微软雅黑")));
  progress.show();
  progress.setValue(0);
  QCoreApplication::processEvents();

  const QString failed = QStringLiteral("保存 %1 失败").arg(filename);
  auto fail = [this, &failed](const char* reason) {
    m_ui->statusBar->clearMessage();
    qWarning().noquote() << failed + QStringLiteral(": ") + QString::fromUtf8(reason);
    m_prompts->warning(this, QStringLiteral("错误"), failed);
    return false;
  };
  if (sceneBytes.isEmpty())
    return fail("the scene could not be converted to ive bytes");

  QApplication::setOverrideCursor(Qt::WaitCursor);
  record.sceneData = sceneBytes;
  const QByteArray fileBytes = record.encode(layout);
  progress.setValue(saveProgressComposed);
  progress.setValue(saveProgressOpened);
  // Written through a temporary file that replaces the target only when complete, so a full
  // disk or a crash never leaves a half-written case behind, and never through a link.
  const CaseFile::Error written =
    fileBytes.isEmpty() ? CaseFile::Error::CannotWrite : CaseFile::writeFile(filename, fileBytes);
  QApplication::restoreOverrideCursor();
  if (fileBytes.isEmpty())
    return fail("the case record could not be encoded");
  if (written != CaseFile::Error::None)
    return fail(CaseFile::errorText(written));
  const QString saved = QStringLiteral("保存 %1 成功").arg(filename);
  m_ui->statusBar->showMessage(saved);
  qInfo().noquote() << saved;

  QCoreApplication::processEvents();
  progress.setValue(saveProgressDone);
  return true;
}

void MainWindow::carryOutPendingAction()
{
  const int action = m_pendingAction;
  m_pendingAction = NoPendingAction;
  switch (action) {
    case CloseWindowAfterSave:
      m_closeAfterSave = false; // this close is the one asked for
      close();
      break;
    case CloseCaseAfterSave:
      closeCase();
      showNoCase();
      break;
    case OpenFileAfterSave:
      replaceCase(std::exchange(m_pendingOpenPath, QString()));
      break;
    case RestartInRecoveryAfterSave:
      restartInRecovery(m_writeWatcher->property(filenameProperty).toString());
      break;
    default:
      break;
  }
}

void MainWindow::on_actionOpen_triggered()
{
  const QString path =
    m_prompts->openFileName(this, QStringLiteral("选择文件"), userDir(), caseFileFilter);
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
  saveFile(m_currentPath, SaveKind::CaseFile);
}

void MainWindow::on_actionSave_as_triggered()
{
  const QString path =
    m_prompts->saveFileName(this, QStringLiteral("文件另存为"), userDir(), caseFileFilter);
  if (path.isEmpty())
    return;
  // The title and a plain save keep naming the opened file; unless the copy is that very file,
  // the case stays modified with respect to it, so closing or opening another file still asks.
  saveFile(path, isSameFile(path, m_currentPath) ? SaveKind::CaseFile : SaveKind::Copy);
}

void MainWindow::on_actionSaveReset_triggered()
{
  const QString suggestion = userDir() + QDir::separator() + QFileInfo(m_currentPath).baseName() +
                             QStringLiteral("（全新副本）.ivex");
  const QString path =
    m_prompts->saveFileName(this, QStringLiteral("导出全新副本文件"), suggestion, caseFileFilter);
  if (!path.isEmpty())
    saveFile(path, SaveKind::FreshCopy);
}

void MainWindow::on_actionClose_triggered()
{
  if (caseModified()) {
    const auto answer = m_prompts->question(
      this, QStringLiteral("警告：文件更改未保存"), QStringLiteral("是否保存文件?"),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
      m_pendingAction = CloseCaseAfterSave;
      saveFile(m_currentPath, SaveKind::CaseFile);
      return;
    }
    if (answer != QMessageBox::No)
      return;
  }
  closeCase();
  showNoCase();
}

void MainWindow::showNoCase()
{
  setActionsEnabled(false);
  setWindowTitle(windowTitleFor(QString()));
}

// Quitting is closing the window, with its question about an unsaved case.
void MainWindow::on_actionQuit_triggered()
{
  close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
  // Closing now would drop the save on its way; the close comes back once the save has ended,
  // asking again if its changes are still not on disk.
  if (saveRunning()) {
    event->ignore();
    m_closeAfterSave = true;
    return;
  }
  if (!caseModified()) {
    event->accept();
    return;
  }
  const auto answer = m_prompts->question(this, QStringLiteral("警告"),
                                          QStringLiteral("文件更改未保存，是否保存文件?"),
                                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Yes) {
    event->ignore();
    m_pendingAction = CloseWindowAfterSave;
    saveFile(m_currentPath, SaveKind::CaseFile);
  } else if (answer == QMessageBox::No) {
    event->accept();
  } else {
    event->ignore();
  }
}
