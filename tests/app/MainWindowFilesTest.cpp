#include "app/CaseFile.h"
#include "app/CaseSceneSink.h"
#include "app/MainWindow.h"
#include "app/OpenCase.h"
#include "app/UserPrompts.h"
#include "design/OSGAttachmentModel.h"
#include "design/OSGDesignModel.h"
#include "platform/appSettings.h"
#include "resources/registerResources.h"
#include "scene/PickNode.h"
#include "scene/PickTriangle.h"
#include "scene/QtOSGScene.h"
#include "scene/QtOSGTree.h"

#include "LogCapture.h"
#include "PermissionBitsApply.h"

#include <gtest/gtest.h>

#include <osg/Group>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMenu>
#include <QMetaObject>
#include <QSemaphore>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QUndoStack>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Button = QMessageBox::StandardButton;

const QString ageKey = QStringLiteral("患者年龄");
const QString placeholderKey = QStringLiteral("9-P9");
// Where the sample's scene bytes hold the length of a string the reader allocates before it
// reads it.
constexpr int hugeLengthOffset = 24;

QString samplePath()
{
  return QCoreApplication::applicationDirPath() + QStringLiteral("/sorvanesystem_sample.ivex");
}

QString fixturePath(const char* name)
{
  return qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/") +
         QString::fromLatin1(name);
}

// The view as far as the file commands see it: records what was asked of it, in order.
class FakeSink : public CaseSceneSink
{
public:
  bool hasCase() const override { return m_shown; }
  bool isModified() const override { return m_shown && m_modified; }
  void setModified(bool modified) override { m_modified = modified; }
  bool loadCase(osg::Node* root) override
  {
    m_shown = true;
    m_root = root;
    events.push_back("load");
    return true;
  }
  void clearCase() override
  {
    m_shown = false;
    m_root = nullptr;
    events.push_back("clear");
  }
  osg::ref_ptr<osg::Node> sceneToStore(bool reset) override
  {
    events.push_back(reset ? "store fresh" : "store");
    return m_root;
  }
  void showStages(StageMatrices* matrices, StageAttachments* attachments) override
  {
    m_matrices = matrices;
    m_attachments = attachments;
  }
  void removeStages() override { m_matrices = nullptr; }
  void commitEmptyStage(bool add) override
  {
    if (!m_matrices)
      return;
    if (add) {
      m_matrices->insert(placeholderKey, {});
      m_attachments->insert(placeholderKey, {});
    } else {
      m_matrices->remove(placeholderKey);
      m_attachments->remove(placeholderKey);
    }
  }
  void setToothHidden(const QString& text, bool f) override { toothFlag("hide", text, f); }
  void setToothLocked(const QString& text, bool f) override { toothFlag("lock", text, f); }
  void setToothAlone(const QString& text, bool f) override { toothFlag("alone", text, f); }

  std::vector<std::string> events;
  osg::ref_ptr<osg::Node> m_root;

private:
  void toothFlag(const char* what, const QString& text, bool f)
  {
    events.push_back(std::string(what) + " " + text.toStdString() + (f ? " on" : " off"));
  }

  bool m_shown = false;
  bool m_modified = false;
  StageMatrices* m_matrices = nullptr;
  StageAttachments* m_attachments = nullptr;
};

// Answers from a script and writes down every box as "title|text".
class ScriptedPrompts : public UserPrompts
{
public:
  Button question(QWidget*, const QString& title, const QString& text,
                  QMessageBox::StandardButtons) override
  {
    shown << title + QLatin1Char('|') + text;
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected question " << text.toStdString();
      return Button::Cancel;
    }
    const Button answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void warning(QWidget*, const QString& title, const QString& text) override
  {
    shown << title + QLatin1Char('|') + text;
  }
  void information(QWidget*, const QString& title, const QString& text) override
  {
    shown << title + QLatin1Char('|') + text;
  }
  void critical(QWidget*, const QString& title, const QString& text) override
  {
    shown << title + QLatin1Char('|') + text;
  }
  QString openFileName(QWidget*, const QString&, const QString& start, const QString&) override
  {
    starts << start;
    return fileName;
  }
  QString saveFileName(QWidget*, const QString&, const QString& start, const QString&) override
  {
    starts << start;
    return fileName;
  }

  std::deque<Button> answers;
  QStringList shown;
  QStringList starts;
  QString fileName;
};

// A main window that tells whether each close request was accepted.
class ProbeWindow : public MainWindow
{
public:
  ProbeWindow()
    : MainWindow({})
  {
    setAttribute(Qt::WA_QuitOnClose, false);
  }
  std::vector<bool> closes;

protected:
  void closeEvent(QCloseEvent* event) override
  {
    MainWindow::closeEvent(event);
    closes.push_back(event->isAccepted());
  }
};

// Holds the global thread pool's only thread, so a started read or write stays running until
// the gate opens.
class PoolGate
{
public:
  PoolGate()
    : m_oldMax(QThreadPool::globalInstance()->maxThreadCount())
  {
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->start([this] { m_release.acquire(); });
  }
  ~PoolGate() { open(); }
  void open()
  {
    if (m_open)
      return;
    m_open = true;
    m_release.release();
    QThreadPool::globalInstance()->waitForDone();
    QThreadPool::globalInstance()->setMaxThreadCount(m_oldMax);
  }

private:
  QSemaphore m_release;
  int m_oldMax;
  bool m_open = false;
};

class MainWindowFilesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    resources::registerResources();
    ASSERT_TRUE(m_dir.isValid());
    platform::appSettings()->remove(QStringLiteral("recentlyOpenedFiles"));
    window = std::make_unique<ProbeWindow>();
    auto sinkOwned = std::make_unique<FakeSink>();
    sink = sinkOwned.get();
    window->setCaseSceneSink(std::move(sinkOwned));
    auto promptsOwned = std::make_unique<ScriptedPrompts>();
    prompts = promptsOwned.get();
    window->setUserPrompts(std::move(promptsOwned));
    m_reader = window->findChild<QFutureWatcherBase*>(QStringLiteral("readWatcher"));
    m_writer = window->findChild<QFutureWatcherBase*>(QStringLiteral("writeWatcher"));
    m_started = m_finished = 0;
    for (QFutureWatcherBase* watcher : { m_reader, m_writer }) {
      QObject::connect(watcher, &QFutureWatcherBase::started, [this] { ++m_started; });
      QObject::connect(watcher, &QFutureWatcherBase::finished, [this] { ++m_finished; });
    }
  }

  // A copy of `source` in the test's folder, under `name`.
  QString copyCase(const QString& source, const QString& name)
  {
    const QString target = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(source, target)) << source.toStdString();
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
  }

  // Writes `record` as a case file in the test's folder.
  QString writeCase(const CaseFile& record, const QString& name)
  {
    const QString target = m_dir.filePath(name);
    EXPECT_EQ(CaseFile::writeFile(target, record.encode(CaseFile::Layout::Normal)),
              CaseFile::Error::None);
    return target;
  }

  // Runs the queued reads and writes and their finishing slots until nothing is left. A task
  // started while posted events are delivered may even end before the next look, so the
  // watchers' start and finish signals are counted as well as their running state.
  void waitIdle()
  {
    do {
      QThreadPool::globalInstance()->waitForDone();
      QCoreApplication::sendPostedEvents();
      QCoreApplication::sendPostedEvents(); // what the first round posted
    } while (m_reader->isRunning() || m_writer->isRunning() || m_started != m_finished);
  }

  void open(const QString& path)
  {
    window->openFile(path);
    waitIdle();
  }

  QAction* action(const char* name)
  {
    return window->findChild<QAction*>(QString::fromLatin1(name));
  }

  QString status() { return window->statusBar()->currentMessage(); }

  QTemporaryDir m_dir;
  std::unique_ptr<ProbeWindow> window;
  QFutureWatcherBase* m_reader = nullptr;
  QFutureWatcherBase* m_writer = nullptr;
  int m_started = 0;
  int m_finished = 0;
  FakeSink* sink = nullptr;
  ScriptedPrompts* prompts = nullptr;
};

} // namespace

TEST_F(MainWindowFilesTest, SceneBytesRoundTripAndHostileBytesGiveNoScene)
{
  const CaseFile::DecodeResult sample = CaseFile::readFile(samplePath());
  ASSERT_TRUE(sample.ok());
  const osg::ref_ptr<osg::Node> root = MainWindow::readNodes(sample.record.sceneData);
  ASSERT_TRUE(root && root->asGroup());
  const QByteArray written = MainWindow::writeNodes(root);
  ASSERT_FALSE(written.isEmpty());
  const osg::ref_ptr<osg::Node> again = MainWindow::readNodes(written);
  ASSERT_TRUE(again && again->asGroup());
  EXPECT_EQ(again->asGroup()->getNumChildren(), root->asGroup()->getNumChildren());
  EXPECT_EQ(again->asGroup()->getChild(0)->getName(), root->asGroup()->getChild(0)->getName());

  // A huge declared string length makes the reader throw instead of returning.
  QByteArray hugeLength = sample.record.sceneData;
  hugeLength.replace(hugeLengthOffset, 4, QByteArray::fromHex("7ffffff0"));
  const QByteArray hostile[] = {
    QByteArray(),
    QByteArray("not a scene at all"),
    sample.record.sceneData.left(sample.record.sceneData.size() / 3),
    hugeLength,
  };
  for (const QByteArray& bytes : hostile)
    EXPECT_FALSE(MainWindow::readNodes(bytes)) << bytes.size() << " bytes";
  EXPECT_TRUE(MainWindow::writeNodes({}).isEmpty());
}

TEST_F(MainWindowFilesTest, OpeningTheSampleListsItsTeethAndEnablesTheCase)
{
  action("actionOpenSample")->trigger();
  waitIdle();
  EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join('\n').toStdString();
  EXPECT_EQ(window->findChild<QtOSGTree*>()->topLevelItemCount(), 28);
  EXPECT_EQ(sink->events, std::vector<std::string>{ "load" });
  EXPECT_TRUE(window->windowTitle().endsWith(" - sorvanesystem_sample"));
  EXPECT_EQ(window->recentFiles(), QStringList{ QFileInfo(samplePath()).absoluteFilePath() });
  EXPECT_EQ(status(), QStringLiteral("加载 '%1'' 完成...").arg(samplePath()));
  EXPECT_TRUE(action("actionSave")->isEnabled());
  EXPECT_EQ(window->currentPath(), samplePath());

  // The rows' boxes reach the view's teeth by their position text.
  auto* tree = window->findChild<QtOSGTree*>();
  QTreeWidgetItem* row = tree->topLevelItem(0);
  for (int column : { 1, 2, 3 })
    qobject_cast<QCheckBox*>(tree->itemWidget(row, column))->setChecked(true);
  qobject_cast<QCheckBox*>(tree->itemWidget(row, 2))->setChecked(false);
  const std::string text = row->text(0).toStdString();
  EXPECT_EQ(sink->events,
            (std::vector<std::string>{ "load", "hide " + text + " on", "lock " + text + " on",
                                       "alone " + text + " on", "lock " + text + " off" }));

  // Closing takes the case's name out of the title.
  prompts->answers = { Button::No };
  action("actionClose")->trigger();
  EXPECT_FALSE(sink->hasCase());
  EXPECT_EQ(window->windowTitle(), MainWindow::windowTitleFor(QString()));
}

// While a case is open the design model's attachment drags and resets become undo steps.
TEST_F(MainWindowFilesTest, AttachmentEditsOfTheDesignModelAreRecordedOnlyWhileTheCaseIsOpen)
{
  OSGDesignModel* model = window->openCase().designModel();
  auto* stack = window->findChild<QUndoStack*>();
  osg::ref_ptr<osg::MatrixTransform> tooth = new osg::MatrixTransform;
  tooth->setName("teeth_UR1");
  osg::ref_ptr<OSGAttachmentModel> attachment = new OSGAttachmentModel(tooth.get(), 1);
  attachment->setName("teeth_UR1_attach1");
  osg::Matrixd old;
  AttachmentModelPar par;

  emit model->attachEdited(attachment.get(), old, par);
  EXPECT_EQ(stack->count(), 0);
  action("actionOpenSample")->trigger();
  waitIdle();
  emit model->attachEdited(attachment.get(), old, par);
  ASSERT_EQ(stack->count(), 1);
  EXPECT_EQ(stack->text(0), QStringLiteral("调整上左1附件"));
  window->closeCase();
  emit model->attachEdited(attachment.get(), old, par);
  EXPECT_EQ(stack->count(), 0);
}

// The tree highlights the tooth of the latest pick, an attachment's tooth for an attachment, and
// no tooth once a change of mode has dropped the pick.
TEST_F(MainWindowFilesTest, TheTreeFollowsThePickAcrossModes)
{
  action("actionOpenSample")->trigger();
  waitIdle();
  auto* tree = window->findChild<QtOSGTree*>();
  QtOSGScene* view = window->findChild<QtOSGScene*>();
  const auto highlighted = [tree] {
    const QTreeWidgetItem* item = tree->currentItem();
    return item && item->isSelected() ? item->text(0) : QString();
  };
  osg::ref_ptr<osg::MatrixTransform> upper = new osg::MatrixTransform;
  upper->setName("teeth_UR1");
  osg::ref_ptr<osg::MatrixTransform> lower = new osg::MatrixTransform;
  lower->setName("teeth_LL2");
  osg::ref_ptr<OSGAttachmentModel> attachment = new OSGAttachmentModel(lower.get(), 1);
  attachment->setName("teeth_LL2_attach1");

  MatrixTransformList picked{ upper };
  emit view->pickNode()->pickObject(&picked);
  EXPECT_EQ(highlighted(), QStringLiteral("上左1"));
  window->setDesignMode(2);
  EXPECT_EQ(highlighted(), QString());

  picked = { attachment };
  emit view->pickNode()->pickObject(&picked);
  EXPECT_EQ(highlighted(), QStringLiteral("下右2"));

  // A click on a tooth's surface in attachment mode chooses that tooth.
  view->pickTriangle()->selectTooth(upper.get());
  emit view->pickTriangle()->setAttachEditable(true);
  EXPECT_EQ(highlighted(), QStringLiteral("上左1"));
  window->setDesignMode(0);
  EXPECT_EQ(highlighted(), QString());
}

// Files that are not cases, or whose scene cannot be read, are refused with the load failure and
// leave the window as it was; a path that is missing or cannot be read (a folder here, as root
// reads any file) is told as such.
TEST_F(MainWindowFilesTest, RefusedFilesChangeNothing)
{
  CaseFile junkScene = CaseFile::readFile(samplePath()).record;
  junkScene.sceneData = QByteArray("junk in place of a scene");
  const QString junk = writeCase(junkScene, QStringLiteral("junk.ivex"));
  const QString missing = m_dir.filePath(QStringLiteral("missing.ivex"));
  const QString folder = m_dir.filePath(QStringLiteral("folder.ivex"));
  ASSERT_TRUE(QDir().mkpath(folder));

  const struct
  {
    QString path;
    QString message;
  } cases[] = {
    { fixturePath("version-200.ivex"), QStringLiteral("加载失败|") +
                                         fixturePath("version-200.ivex") +
                                         QStringLiteral("与此版本的Sorvane System不兼容") },
    { fixturePath("text-file.ivex"), QStringLiteral("加载失败|") + fixturePath("text-file.ivex") +
                                       QStringLiteral("与此版本的Sorvane System不兼容") },
    { junk, QStringLiteral("加载失败|文件 %1 读取失败").arg(junk) },
    { missing, QStringLiteral("文件打开失败|文件 '%1' 不存在").arg(missing) },
    { folder, QStringLiteral("文件打开失败|文件 '%1' 无法读取，请检查文件的读取权限").arg(folder) },
  };
  const QString title = window->windowTitle();
  for (const auto& entry : cases) {
    prompts->shown.clear();
    const LogCapture log;
    open(entry.path);
    EXPECT_EQ(prompts->shown, QStringList(entry.message)) << entry.path.toStdString();
    if (entry.message.startsWith(QStringLiteral("文件打开失败"))) {
      EXPECT_FALSE(log.lines().filter(entry.path).isEmpty())
        << log.lines().join('\n').toStdString();
    }
    EXPECT_TRUE(sink->events.empty());
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_TRUE(window->recentFiles().isEmpty());
    EXPECT_FALSE(action("actionSave")->isEnabled());
  }
}

// A file that is no case does not cost the user the case that is shown.
TEST_F(MainWindowFilesTest, RefusedFileKeepsTheShownCase)
{
  const QString path = copyCase(samplePath(), QStringLiteral("case.ivex"));
  open(path);
  const QMap<QString, QString> info = window->caseInfo();
  prompts->answers = { Button::Yes };
  open(fixturePath("text-file.ivex"));
  EXPECT_EQ(prompts->shown.last(), QStringLiteral("加载失败|") + fixturePath("text-file.ivex") +
                                     QStringLiteral("与此版本的Sorvane System不兼容"));
  EXPECT_TRUE(sink->hasCase());
  EXPECT_EQ(sink->events, std::vector<std::string>{ "load" });
  EXPECT_EQ(window->currentPath(), path);
  EXPECT_EQ(window->caseInfo(), info);
  EXPECT_EQ(window->findChild<QtOSGTree*>()->topLevelItemCount(), 28);
}

// A case file the user may not read, from the command line or 打开, is told and logged; the
// shown case stays.
TEST_F(MainWindowFilesTest, ACaseFileWithoutReadPermissionIsTold)
{
  const PermissionBitsApply asAnyUser;
  const QString shown = copyCase(samplePath(), QStringLiteral("shown.ivex"));
  const QString locked = copyCase(samplePath(), QStringLiteral("locked.ivex"));
  ASSERT_TRUE(QFile::setPermissions(locked, {}));
  ASSERT_FALSE(QFile(locked).open(QIODevice::ReadOnly))
    << "the file must be unreadable for the test to mean anything";
  const QString told =
    QStringLiteral("文件打开失败|文件 '%1' 无法读取，请检查文件的读取权限").arg(locked);

  const LogCapture log;
  open(locked);
  EXPECT_EQ(prompts->shown, QStringList(told));
  EXPECT_FALSE(sink->hasCase());

  open(shown);
  prompts->shown.clear();
  prompts->fileName = locked;
  prompts->answers = { Button::Yes };
  action("actionOpen")->trigger();
  waitIdle();
  EXPECT_EQ(prompts->shown, QStringList({ QStringLiteral("警告|是否打开新文件?"), told }));
  EXPECT_EQ(window->currentPath(), shown);
  EXPECT_TRUE(sink->hasCase());
  EXPECT_EQ(log.lines().filter(locked).size(), 2) << log.lines().join('\n').toStdString();
}

TEST_F(MainWindowFilesTest, AgeWarningRecoveryNoticeAndTitle)
{
  const CaseFile sample = CaseFile::readFile(samplePath()).record;
  const QString ageWarning =
    QStringLiteral("警告|患者年龄过小，请核对患者乳牙是否更换完毕，并谨慎的"
                   "设计方案，以配合患者颌骨发育");
  const struct
  {
    const char* age; // null: no age key at all
    const char* fileName;
    QStringList expected;
    const char* titleEnd;
  } cases[] = {
    { "14", "a.ivex", { ageWarning }, " - a" },
    { "15", "abc.def.ivex", {}, " - abc" },
    { "", "b.ivex", { ageWarning }, " - b" },
    { "abc", "c.ivex", { ageWarning }, " - c" },
    { nullptr, "d.ivex", {}, " - d" },
    { "26",
      "x.ivex.bak",
      { QStringLiteral("恢复成功|文件 x 已从软件运行错误中恢复成功") },
      " - x" },
  };
  for (const auto& entry : cases) {
    CaseFile record = sample;
    record.caseInfo.remove(ageKey);
    if (entry.age)
      record.caseInfo.insert(ageKey, QString::fromUtf8(entry.age));
    const QString path = writeCase(record, QString::fromUtf8(entry.fileName));
    window->closeCase();
    prompts->shown.clear();
    open(path);
    EXPECT_EQ(prompts->shown, entry.expected) << entry.fileName;
    EXPECT_TRUE(window->windowTitle().endsWith(QString::fromUtf8(entry.titleEnd)))
      << window->windowTitle().toStdString();
  }
}

// Stored poses no rigid motion gives are left out on opening, and the user is told once which;
// the other teeth of those stages keep theirs.
TEST_F(MainWindowFilesTest, RefusedStoredPosesAreToldOnceOnOpening)
{
  CaseFile record = CaseFile::readFile(fixturePath("three-stages.ivex")).record;
  QVector<double>& scaled = record.stageMatrices["1-P1"]["teeth_UL3"];
  for (int i : { 0, 5, 10 })
    scaled[i] *= 1000.0;
  record.stageMatrices["2-P2"]["teeth_LR1"] = QVector<double>(16, 0.0);
  record.stageMatrices["2-P2"]["teeth_LR2"][1] += 0.3;
  const QString path = writeCase(record, QStringLiteral("poses.ivex"));

  open(path);
  EXPECT_EQ(prompts->shown,
            QStringList(QStringLiteral("警告|病例文件中以下阶段的牙齿位置数据无效，已被忽略："
                                       "\nP1：上右3\nP2：下左1、下左2")));
  EXPECT_EQ(window->stageMatrices().value("1-P1").size(), 27);
  EXPECT_FALSE(window->stageMatrices().value("1-P1").contains("teeth_UL3"));
  EXPECT_EQ(window->stageMatrices().value("2-P2").size(), 26);
  EXPECT_EQ(window->stageMatrices().value("2-P2").value("teeth_LR3"),
            record.stageMatrices["2-P2"]["teeth_LR3"]);

  // Told on the opening that dropped them, not again.
  prompts->shown.clear();
  window->closeCase();
  open(copyCase(fixturePath("three-stages.ivex"), QStringLiteral("sound.ivex")));
  EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(MainWindowFilesTest, SaveWritesTheRecordOfItsStartWithThePlaceholderStage)
{
  const QString path = copyCase(fixturePath("three-stages.ivex"), QStringLiteral("case.ivex"));
  open(path);
  const QMap<QString, QString> info = window->caseInfo();
  const StageMatrices matrices = window->stageMatrices();
  ASSERT_FALSE(matrices.isEmpty());
  sink->setModified(true);

  action("actionSave")->trigger();
  waitIdle();
  EXPECT_EQ(status(), QStringLiteral("保存 %1 成功").arg(path));
  EXPECT_FALSE(sink->isModified());
  EXPECT_EQ(window->pendingAction(), 0);
  EXPECT_FALSE(window->stageMatrices().contains(placeholderKey));

  const CaseFile::DecodeResult saved = CaseFile::readFile(path);
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(saved.layout, CaseFile::Layout::Normal);
  EXPECT_EQ(saved.record.caseInfo, info);
  StageMatrices expected = matrices;
  expected.insert(placeholderKey, {});
  EXPECT_EQ(saved.record.stageMatrices, expected);
  EXPECT_TRUE(saved.record.stageAttachments.contains(placeholderKey));
  EXPECT_TRUE(MainWindow::readNodes(saved.record.sceneData));
}

// Save as and the fresh copy write elsewhere and leave the opened file as the case's file; the
// fresh copy saves the design nowhere, so the case stays modified.
TEST_F(MainWindowFilesTest, SaveAsAndFreshCopyKeepTheOpenedFile)
{
  const QString path = copyCase(fixturePath("three-stages.ivex"), QStringLiteral("in/A.b.ivex"));
  open(path);
  sink->setModified(true);

  prompts->fileName = m_dir.filePath(QStringLiteral("copy.ivex"));
  action("actionSaveReset")->trigger();
  waitIdle();
  EXPECT_EQ(prompts->starts.last(),
            window->userDir() + QDir::separator() + QStringLiteral("A（全新副本）.ivex"));
  const CaseFile::DecodeResult fresh = CaseFile::readFile(prompts->fileName);
  ASSERT_TRUE(fresh.ok());
  EXPECT_EQ(fresh.layout, CaseFile::Layout::FreshCopy);
  EXPECT_TRUE(sink->isModified());
  EXPECT_EQ(sink->events.back(), "store fresh");

  prompts->fileName = m_dir.filePath(QStringLiteral("other.ivex"));
  action("actionSave_as")->trigger();
  waitIdle();
  EXPECT_EQ(CaseFile::readFile(prompts->fileName).layout, CaseFile::Layout::Normal);
  EXPECT_EQ(window->currentPath(), path);
  EXPECT_TRUE(window->windowTitle().endsWith(" - A"));

  // The opened file still lacks the changes: closing the case, opening another file and closing
  // the window ask about them, and 取消 keeps the case as it is.
  prompts->shown.clear();
  prompts->answers = { Button::Cancel, Button::Yes, Button::Cancel, Button::Cancel };
  action("actionClose")->trigger();
  window->openFile(prompts->fileName);
  window->close();
  waitIdle();
  EXPECT_EQ(prompts->shown, QStringList({ QStringLiteral("警告：文件更改未保存|是否保存文件?"),
                                          QStringLiteral("警告|是否打开新文件?"),
                                          QStringLiteral("警告：文件更改未保存|是否保存当前文件?"),
                                          QStringLiteral("警告|文件更改未保存，是否保存文件?") }));
  EXPECT_EQ(window->closes, std::vector<bool>{ false });
  EXPECT_TRUE(sink->hasCase());
  EXPECT_TRUE(sink->isModified());
  EXPECT_EQ(window->currentPath(), path);

  QFile::remove(path);
  action("actionSave")->trigger();
  waitIdle();
  EXPECT_TRUE(CaseFile::readFile(path).ok()) << "a plain save writes the opened file";
  EXPECT_FALSE(sink->isModified());

  // Saving as the opened file itself is a plain save.
  sink->setModified(true);
  prompts->fileName = path;
  action("actionSave_as")->trigger();
  waitIdle();
  EXPECT_FALSE(sink->isModified());
}

// A save that cannot write its file reports it and keeps the case modified and the pending
// action waiting, also through a fresh copy; the file waiting to be opened never becomes the
// shown case's file.
TEST_F(MainWindowFilesTest, FailedSaveKeepsTheCaseModifiedAndTheWaitingFileApart)
{
  const struct
  {
    const char* what;
    bool needsPermissions;
  } cases[] = { { "read-only folder", true }, { "folder replaced by a file", false } };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.what);
    std::optional<PermissionBitsApply> asAnyUser;
    if (entry.needsPermissions)
      asAnyUser.emplace();
    const QString folder = m_dir.filePath(QString::fromLatin1(entry.what));
    const QString path = copyCase(samplePath(), QString::fromLatin1(entry.what) + "/case.ivex");
    const QString next = copyCase(samplePath(), QStringLiteral("next.ivex"));
    window->closeCase();
    sink->events.clear();
    open(path);
    sink->setModified(true);

    if (entry.needsPermissions) {
      QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
      QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
      ASSERT_FALSE(probe.open(QIODevice::WriteOnly))
        << "the folder must refuse new files for the row to mean anything";
    } else {
      QDir(folder).removeRecursively();
      QFile blocker(folder);
      ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    prompts->shown.clear();
    prompts->answers = { Button::Yes, Button::Yes };
    {
      const LogCapture log;
      window->openFile(next);
      waitIdle();
      EXPECT_TRUE(
        log.lines().contains(QStringLiteral("保存 %1 失败: ").arg(path) +
                             QString::fromUtf8(CaseFile::errorText(CaseFile::Error::CannotWrite))))
        << log.lines().join('\n').toStdString();
    }
    EXPECT_EQ(prompts->shown.last(), QStringLiteral("错误|保存 %1 失败").arg(path));
    EXPECT_TRUE(status().isEmpty()) << status().toStdString();
    EXPECT_TRUE(sink->isModified());
    EXPECT_EQ(window->pendingAction(), 4);
    EXPECT_EQ(window->currentPath(), path);
    EXPECT_EQ(sink->events, (std::vector<std::string>{ "load", "store" }));

    // A fresh copy stores none of the changes: the case stays open, modified and waiting.
    prompts->fileName = m_dir.filePath(QStringLiteral("fresh.ivex"));
    action("actionSaveReset")->trigger();
    waitIdle();
    EXPECT_EQ(CaseFile::readFile(prompts->fileName).layout, CaseFile::Layout::FreshCopy);
    EXPECT_TRUE(sink->hasCase());
    EXPECT_TRUE(sink->isModified());
    EXPECT_EQ(window->pendingAction(), 4);
    EXPECT_EQ(window->currentPath(), path);
    EXPECT_EQ(sink->events, (std::vector<std::string>{ "load", "store", "store fresh" }));

    // Nor does a copy under another name put them into the case's own file.
    prompts->fileName = m_dir.filePath(QStringLiteral("copy.ivex"));
    action("actionSave_as")->trigger();
    waitIdle();
    EXPECT_EQ(CaseFile::readFile(prompts->fileName).layout, CaseFile::Layout::Normal);
    EXPECT_TRUE(sink->hasCase());
    EXPECT_TRUE(sink->isModified());
    EXPECT_EQ(window->pendingAction(), 4);
    EXPECT_EQ(window->currentPath(), path);

    // Once the folder is writable again, a plain save writes the shown case to its own file
    // and then opens the waiting one.
    if (entry.needsPermissions) {
      QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else {
      QFile::remove(folder);
      QDir().mkpath(folder);
    }
    action("actionSave")->trigger();
    waitIdle();
    EXPECT_TRUE(CaseFile::readFile(path).ok());
    EXPECT_EQ(window->currentPath(), next);
    EXPECT_EQ(window->pendingAction(), 0);
    EXPECT_EQ(sink->events, (std::vector<std::string>{ "load", "store", "store fresh", "store",
                                                       "store", "clear", "load" }));
  }
}

// While a scene is read or written, new reads and saves are refused; the running save still
// finishes and carries out the pending action.
TEST_F(MainWindowFilesTest, ReadsAndSavesWaitForTheRunningTask)
{
  const QString path = copyCase(samplePath(), QStringLiteral("case.ivex"));
  open(path);
  sink->setModified(true);
  {
    PoolGate gate;
    prompts->answers = { Button::Yes };
    action("actionClose")->trigger();
    EXPECT_EQ(window->pendingAction(), 2);
    prompts->shown.clear();
    action("actionSave")->trigger();
    window->loadCaseFile(path);
    EXPECT_EQ(prompts->shown,
              QStringList({ QStringLiteral("I/O 端口冲突|请等待当前文件保存完成"),
                            QStringLiteral("I/O 端口冲突|请等待当前文件加载完成") }));
    EXPECT_EQ(window->pendingAction(), 2);
  }
  waitIdle();
  EXPECT_FALSE(sink->hasCase());
  EXPECT_EQ(window->pendingAction(), 0);
  EXPECT_EQ(sink->events, (std::vector<std::string>{ "load", "store", "store", "clear" }));
  EXPECT_TRUE(CaseFile::readFile(path).ok());
}

// Closing the case while its save runs empties the window; the file still gets the whole case.
TEST_F(MainWindowFilesTest, ClosingTheCaseWhileItsSaveRunsKeepsTheFileWhole)
{
  const QString path = copyCase(fixturePath("three-stages.ivex"), QStringLiteral("case.ivex"));
  open(path);
  const QMap<QString, QString> info = window->caseInfo();
  const StageMatrices matrices = window->stageMatrices();
  sink->setModified(true);
  {
    PoolGate gate;
    action("actionSave")->trigger();
    prompts->answers = { Button::No };
    action("actionClose")->trigger();
    EXPECT_FALSE(sink->hasCase());
    EXPECT_TRUE(window->caseInfo().isEmpty());
  }
  waitIdle();
  const CaseFile::DecodeResult saved = CaseFile::readFile(path);
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(saved.record.caseInfo, info);
  StageMatrices expected = matrices;
  expected.insert(placeholderKey, {});
  EXPECT_EQ(saved.record.stageMatrices, expected);
}

// The questions before opening another file, closing the case and closing the window.
TEST_F(MainWindowFilesTest, QuestionFlows)
{
  const QString openNew = QStringLiteral("警告|是否打开新文件?");
  const QString saveFirst = QStringLiteral("警告：文件更改未保存|是否保存当前文件?");
  const QString saveOnClose = QStringLiteral("警告：文件更改未保存|是否保存文件?");
  const QString saveOnExit = QStringLiteral("警告|文件更改未保存，是否保存文件?");
  enum Command
  {
    OpenOther,
    CloseCase,
    CloseWindow
  };
  const struct
  {
    const char* what;
    bool caseShown;
    bool modified;
    Command command;
    std::deque<Button> answers;
    QStringList asked;
    std::vector<std::string> events; // after the first load
    bool otherOpen;                  // the other file is the shown case afterwards
    bool caseShownAfter;
    std::vector<bool> closes;
  } cases[] = {
    { "open with no case", false, false, OpenOther, {}, {}, { "load" }, true, true, {} },
    { "open over unchanged, no",
      true,
      false,
      OpenOther,
      { Button::No },
      { openNew },
      {},
      false,
      true,
      {} },
    { "open over unchanged, yes",
      true,
      false,
      OpenOther,
      { Button::Yes },
      { openNew },
      { "clear", "load" },
      true,
      true,
      {} },
    { "open over modified, yes, yes",
      true,
      true,
      OpenOther,
      { Button::Yes, Button::Yes },
      { openNew, saveFirst },
      { "store", "clear", "load" },
      true,
      true,
      {} },
    { "open over modified, yes, no",
      true,
      true,
      OpenOther,
      { Button::Yes, Button::No },
      { openNew, saveFirst },
      { "clear", "load" },
      true,
      true,
      {} },
    { "open over modified, yes, cancel",
      true,
      true,
      OpenOther,
      { Button::Yes, Button::Cancel },
      { openNew, saveFirst },
      {},
      false,
      true,
      {} },
    { "close unchanged", true, false, CloseCase, {}, {}, { "clear" }, false, false, {} },
    { "close modified, yes",
      true,
      true,
      CloseCase,
      { Button::Yes },
      { saveOnClose },
      { "store", "clear" },
      false,
      false,
      {} },
    { "close modified, no",
      true,
      true,
      CloseCase,
      { Button::No },
      { saveOnClose },
      { "clear" },
      false,
      false,
      {} },
    { "close modified, cancel",
      true,
      true,
      CloseCase,
      { Button::Cancel },
      { saveOnClose },
      {},
      false,
      true,
      {} },
    { "exit unchanged", true, false, CloseWindow, {}, {}, {}, false, true, { true } },
    { "exit modified, yes",
      true,
      true,
      CloseWindow,
      { Button::Yes },
      { saveOnExit },
      { "store" },
      false,
      true,
      { false, true } },
    { "exit modified, no",
      true,
      true,
      CloseWindow,
      { Button::No },
      { saveOnExit },
      {},
      false,
      true,
      { true } },
    { "exit modified, cancel",
      true,
      true,
      CloseWindow,
      { Button::Cancel },
      { saveOnExit },
      {},
      false,
      true,
      { false } },
  };
  const QString first = copyCase(samplePath(), QStringLiteral("first.ivex"));
  const QString other = copyCase(fixturePath("three-stages.ivex"), QStringLiteral("other.ivex"));
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.what);
    SetUp();
    QFile::remove(first);
    QFile::copy(samplePath(), first);
    QFile::setPermissions(first, QFile::ReadOwner | QFile::WriteOwner);
    if (entry.caseShown) {
      open(first);
      sink->setModified(entry.modified);
    }
    sink->events.clear();
    prompts->answers = entry.answers;
    switch (entry.command) {
      case OpenOther:
        window->openFile(other);
        break;
      case CloseCase:
        action("actionClose")->trigger();
        break;
      case CloseWindow:
        window->close();
        break;
    }
    waitIdle();
    EXPECT_EQ(prompts->shown, entry.asked);
    EXPECT_TRUE(prompts->answers.empty());
    EXPECT_EQ(sink->events, entry.events);
    EXPECT_EQ(window->currentPath() == other, entry.otherOpen);
    EXPECT_EQ(sink->hasCase(), entry.caseShownAfter);
    EXPECT_EQ(window->closes, entry.closes);
    if (entry.events.empty()) {
      EXPECT_EQ(sink->isModified(), entry.caseShown && entry.modified) << "the case is as it was";
    }
    const bool saved = !entry.events.empty() && entry.events.front() == "store";
    // The sample is stored as a fresh copy; a save rewrote it with the stage maps.
    EXPECT_EQ(CaseFile::readFile(first).layout == CaseFile::Layout::Normal, saved);
    if (entry.command == CloseCase && !entry.caseShownAfter) {
      EXPECT_FALSE(action("actionSave")->isEnabled());
      EXPECT_EQ(window->windowTitle(), MainWindow::windowTitleFor(QString()));
      EXPECT_FALSE(action("actionShowCurve")->isChecked());
      EXPECT_EQ(window->findChild<QtOSGTree*>()->topLevelItemCount(), 0);
      EXPECT_TRUE(window->caseInfo().isEmpty());
    }
  }
}

TEST_F(MainWindowFilesTest, RecentFilesKeepTenAndOpenFromTheMenu)
{
  QStringList list;
  for (int i = 0; i < 11; ++i)
    window->addRecentFile(m_dir.filePath(QStringLiteral("case%1.ivex").arg(i)), list);
  ASSERT_EQ(list.size(), 10);
  EXPECT_EQ(list.first(), m_dir.filePath(QStringLiteral("case10.ivex")));
  EXPECT_EQ(list.last(), m_dir.filePath(QStringLiteral("case1.ivex")));
  const QStringList before = list;
  window->addRecentFile(m_dir.filePath(QStringLiteral("case5.ivex")), list);
  EXPECT_EQ(list, before) << "a listed file keeps its place";
  EXPECT_EQ(platform::appSettings()->value(QStringLiteral("recentlyOpenedFiles")).toStringList(),
            before);

  // A path with "&" is shown as written and opened as written; a listed file that is gone is
  // reported and stays listed.
  const QString ampersand = copyCase(samplePath(), QStringLiteral("R&D/case&1.ivex"));
  const QString gone = copyCase(samplePath(), QStringLiteral("gone.ivex"));
  for (const QString& path : { ampersand, gone }) {
    open(path);
    window->closeCase();
  }
  QFile::remove(gone);
  QAction* recentEntry = action("menuRecentOpen");
  ASSERT_TRUE(recentEntry && recentEntry->menu());
  QMenu* recentMenu = recentEntry->menu();
  window->setupRecentFilesMenu();
  const QList<QAction*> entries = recentMenu->actions();
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[1]->text(), QString(ampersand).replace("&", "&&"));
  EXPECT_EQ(entries[1]->iconText(), QFileInfo(ampersand).absoluteFilePath());

  entries[0]->trigger();
  EXPECT_EQ(prompts->shown,
            QStringList(QStringLiteral("错误|") + gone + QStringLiteral("不存在或已被删除")));
  EXPECT_EQ(window->recentFiles().size(), 2) << "a missing file stays listed";

  entries[1]->trigger();
  waitIdle();
  EXPECT_EQ(window->currentPath(), ampersand);
  EXPECT_TRUE(sink->hasCase());
}

// Reads and saves that overlap with other commands: the current path names the file of the case
// on screen, no save is dropped or crossed with another, edits made while a file is written stay
// unsaved, and the case commands follow the case.
TEST_F(MainWindowFilesTest, OverlappingCommandsLoseNoWorkAndShowNoFalseState)
{
  enum class File
  {
    Untouched,
    SavedWhole, // the whole case of its opening, with the placeholder stage
    Absent
  };
  enum class Second
  {
    Case,
    Junk,
    None
  };
  const QString busyRead = QStringLiteral("I/O 端口冲突|请等待当前文件加载完成");
  const QString busySave = QStringLiteral("I/O 端口冲突|请等待当前文件保存完成");
  QString a; // the case opened first, a case with three stages
  QString b; // the second file
  const struct
  {
    const char* what;
    Second second;
    std::function<void()> run;
    QStringList shown;
    bool caseShown;
    bool modified;
    std::vector<bool> closes;
    File fileA;
    File fileB;
  } cases[] = {
    { "open during read",
      Second::Case,
      [&] {
        {
          PoolGate gate;
          window->openFile(a);
          window->openFile(b);
        }
        waitIdle();
        sink->setModified(true);
        action("actionSave")->trigger();
        waitIdle();
      },
      { busyRead },
      true,
      false,
      {},
      File::SavedWhole,
      File::Untouched },
    { "save inside a finishing save",
      Second::None,
      [&] {
        open(a);
        sink->setModified(true);
        prompts->fileName = b;
        {
          PoolGate gate;
          action("actionSave")->trigger();
        }
        // Runs while the finishing save's progress dialog lets events in.
        QMetaObject::invokeMethod(
          window.get(), [&] { action("actionSave_as")->trigger(); }, Qt::QueuedConnection);
        waitIdle();
      },
      { busySave },
      true,
      false,
      {},
      File::SavedWhole,
      File::Absent },
    { "edit during write",
      Second::None,
      [&] {
        open(a);
        sink->setModified(true);
        {
          PoolGate gate;
          action("actionSave")->trigger();
          sink->setModified(true);
        }
        waitIdle();
      },
      {},
      true,
      true,
      {},
      File::SavedWhole,
      File::Absent },
    { "close during write",
      Second::None,
      [&] {
        open(a);
        sink->setModified(true);
        {
          PoolGate gate;
          action("actionSave")->trigger();
          window->close();
        }
        waitIdle();
      },
      {},
      true,
      false,
      { false, true },
      File::SavedWhole,
      File::Absent },
    { "refused replacement",
      Second::Junk,
      [&] {
        open(a);
        prompts->answers = { Button::Yes };
        window->openFile(b);
        waitIdle();
      },
      { QStringLiteral("警告|是否打开新文件?"), QStringLiteral("加载失败|文件 %1 读取失败") },
      false,
      false,
      {},
      File::Untouched,
      File::Untouched },
  };

  CaseFile junk = CaseFile::readFile(samplePath()).record;
  junk.sceneData = QByteArray("junk in place of a scene");
  int row = 0;
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.what);
    SetUp();
    const QString folder = QStringLiteral("overlap%1/").arg(row++);
    a = copyCase(fixturePath("three-stages.ivex"), folder + QStringLiteral("a.ivex"));
    b = m_dir.filePath(folder + QStringLiteral("b.ivex"));
    if (entry.second == Second::Case)
      copyCase(samplePath(), folder + QStringLiteral("b.ivex"));
    else if (entry.second == Second::Junk)
      writeCase(junk, folder + QStringLiteral("b.ivex"));
    const QString paths[2] = { a, b };
    QByteArray before[2];
    for (int i = 0; i < 2; ++i) {
      QFile file(paths[i]);
      if (file.open(QIODevice::ReadOnly))
        before[i] = file.readAll();
    }
    const CaseFile opened = CaseFile::readFile(a).record;

    entry.run();

    // The refused replacement names its file, which is only known now.
    QStringList expectedShown = entry.shown;
    if (entry.second == Second::Junk)
      expectedShown.last() = expectedShown.last().arg(b);
    EXPECT_EQ(prompts->shown, expectedShown);
    EXPECT_TRUE(prompts->answers.empty());
    EXPECT_EQ(sink->hasCase(), entry.caseShown);
    EXPECT_EQ(action("actionSave")->isEnabled(), entry.caseShown);
    EXPECT_EQ(window->currentPath(), a);
    EXPECT_EQ(sink->isModified(), entry.modified);
    EXPECT_EQ(window->closes, entry.closes);
    EXPECT_EQ(window->pendingAction(), 0);

    const File expected[2] = { entry.fileA, entry.fileB };
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(paths[i].toStdString());
      QFile file(paths[i]);
      switch (expected[i]) {
        case File::Absent:
          EXPECT_FALSE(file.exists());
          break;
        case File::Untouched:
          EXPECT_TRUE(file.open(QIODevice::ReadOnly));
          EXPECT_EQ(file.readAll(), before[i]);
          break;
        case File::SavedWhole: {
          const CaseFile::DecodeResult saved = CaseFile::readFile(paths[i]);
          EXPECT_TRUE(saved.ok());
          EXPECT_EQ(saved.layout, CaseFile::Layout::Normal);
          EXPECT_EQ(saved.record.caseInfo, opened.caseInfo);
          EXPECT_EQ(saved.record.caseImages.keys(), opened.caseImages.keys());
          StageMatrices matrices = opened.stageMatrices;
          matrices.insert(placeholderKey, {});
          StageAttachments attachments = opened.stageAttachments;
          attachments.insert(placeholderKey, {});
          EXPECT_EQ(saved.record.stageMatrices, matrices);
          EXPECT_EQ(saved.record.stageAttachments, attachments);
          EXPECT_FALSE(saved.record.sceneData.isEmpty());
          break;
        }
      }
    }
  }
}

// A normal save stores the tree's lock and attachment boxes (they rename the tooth nodes);
// hiding a tooth is not stored.
TEST_F(MainWindowFilesTest, TreeBoxesThatASaveStoresMarkTheCaseModified)
{
  open(copyCase(samplePath(), QStringLiteral("case.ivex")));
  auto* tree = window->findChild<QtOSGTree*>();
  QTreeWidgetItem* row = tree->topLevelItem(0);
  const struct
  {
    int column;
    bool modified;
  } cases[] = { { 1, false }, { 2, true }, { 3, true } };
  for (const auto& entry : cases) {
    for (bool checked : { true, false }) {
      sink->setModified(false);
      qobject_cast<QCheckBox*>(tree->itemWidget(row, entry.column))->setChecked(checked);
      EXPECT_EQ(sink->isModified(), entry.modified) << entry.column << " " << checked;
    }
  }
}

// Opening a case enables its commands but leaves undo and redo to the undo history, also when
// the stage tabs give editing back.
TEST_F(MainWindowFilesTest, UndoAndRedoFollowTheUndoHistoryAlone)
{
  QAction* undo = action("actionUndo");
  QAction* redo = action("actionRedo");
  open(copyCase(samplePath(), QStringLiteral("case.ivex")));
  ASSERT_TRUE(action("actionSave")->isEnabled());
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  window->editEnabled(false);
  window->editEnabled(true);
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());

  OSGDesignModel* model = window->openCase().designModel();
  osg::ref_ptr<osg::MatrixTransform> tooth = new osg::MatrixTransform;
  tooth->setName("teeth_UR1");
  osg::ref_ptr<OSGAttachmentModel> attachment = new OSGAttachmentModel(tooth.get(), 1);
  attachment->setName("teeth_UR1_attach1");
  osg::Matrixd old;
  AttachmentModelPar par;
  emit model->attachEdited(attachment.get(), old, par);
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  window->editEnabled(false);
  EXPECT_FALSE(undo->isEnabled());
  window->editEnabled(true);
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
}

// The crash dialog's recovery: the copy goes next to the case under ".bak" while the window
// keeps the case's own path, so a failed copy is retried under the same name; once written,
// the program is restarted on it.
TEST_F(MainWindowFilesTest, RecoveryCopyGoesNextToTheCaseAndIsRetriedUnderTheSameName)
{
  const QString path = copyCase(samplePath(), QStringLiteral("x.ivex"));
  open(path);
  EXPECT_FALSE(window->isModified());
  sink->setModified(true);
  EXPECT_TRUE(window->isModified());

  const QString copy = path + QStringLiteral(".bak");
  ASSERT_TRUE(QDir().mkpath(copy)); // a folder in the way makes the first save fail
  window->saveRecoveryCopy();
  waitIdle();
  EXPECT_EQ(prompts->shown.last(), QStringLiteral("错误|保存 %1 失败").arg(copy));
  EXPECT_EQ(window->pendingAction(), 3);
  EXPECT_EQ(window->currentPath(), path);

  ASSERT_TRUE(QDir(copy).removeRecursively());
  window->saveRecoveryCopy();
  waitIdle();
  EXPECT_TRUE(CaseFile::readFile(copy).ok());
  EXPECT_FALSE(QFile::exists(copy + QStringLiteral(".bak")));
  EXPECT_EQ(window->currentPath(), path);
  EXPECT_EQ(window->pendingAction(), 0);
  // The restart asked the application to quit: a new event loop ends at once. Running the
  // application's loop takes the request up, for the tests that follow.
  EXPECT_EQ(QEventLoop().exec(), -1);
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
}
