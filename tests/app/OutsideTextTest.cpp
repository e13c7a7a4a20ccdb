/*
 * Puts markup naming a large local picture into each place under test and checks that showing it
 * never opens the file. One function per place builds the widget, feeds it the markup, paints it,
 * hovers it where a tool tip matters, and hands it back alive. The single test wraps each of these
 * calls in an inotify watch on the picture and a measurement of resident memory. The web service
 * is shared by the suite, and the picture lies in its scenario folder, so the service's answers
 * and the local data can name the same file.
 */
#include "app/MessageBoxPrompts.h"
#include "app/QtOSGProperty.h"
#include "dialogs/DescriptionsDialog.h"
#include "dialogs/SettingDialog.h"
#include "online/LoginDialog.h"
#include "online/UpdateDialog.h"
#include "online/webService.h"
#include "output/print/OutputModelDialog.h"
#include "platform/appSettings.h"
#include "resources/registerResources.h"
#include "stages/StageManageWidget.h"

#include "FakeKeyring.h"
#include "LocalWebService.h"

#include <gtest/gtest.h>

#include <osg/Group>

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolTip>

#include <sys/inotify.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace {

// Tells whether anybody opened or read a file since the watch began.
class FileReadWatch
{
public:
  // Watching starts here, so the file has to exist already and earlier access does not count.
  // Non-blocking mode lets touched() return at once when nothing happened.
  explicit FileReadWatch(const QString& path)
    : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
  {
    if (m_fd >= 0)
      inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS);
  }
  ~FileReadWatch()
  {
    if (m_fd >= 0)
      close(m_fd);
  }
  // A copy would close the same descriptor a second time.
  FileReadWatch(const FileReadWatch&) = delete;
  FileReadWatch& operator=(const FileReadWatch&) = delete;

  bool isValid() const { return m_fd >= 0; }
  bool touched() const
  {
    // Reading takes the events out of the queue, so a second call reports only what came later.
    // One event is enough for a yes; an empty queue makes read() fail with -1, which is a no.
    alignas(inotify_event) char events[4096];
    return read(m_fd, events, sizeof events) > 0;
  }

private:
  int m_fd;
};

qint64 residentBytes()
{
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly))
    return 0;
  // The second field counts resident pages: "1000 250 ..." with pages of 4096 bytes gives 1024000.
  return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Rests the pointer on `pos` of `widget` until a tool tip would show.
void hover(QWidget* widget, const QPoint& pos)
{
  // Sending the event directly skips the wait for a resting pointer.
  QHelpEvent event(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
  QCoreApplication::sendEvent(widget, &event);
  QCoreApplication::processEvents();
}

void showAndPaint(QWidget& widget)
{
  // Showing alone may leave the painting for later; grab() renders at once, so a picture that
  // would be loaded for drawing is loaded before the caller checks.
  widget.show();
  (void)widget.grab();
  QCoreApplication::processEvents();
}

constexpr const char* scenario = "rich-images";
// Larger than any jump the places themselves make: reading it would show.
constexpr qint64 localFileBytes = 256LL << 20;
// Far below the 256 MiB of the picture, yet enough for what the dialogs themselves need: a full
// read fails the test, ordinary growth passes.
constexpr qint64 allowedGrowthBytes = 48LL << 20;

// Every place that shows text from the web service, a case file or the settings gets markup
// with a picture of a local file: where the text is data it stays text, where the service's
// markup is the feature only the program's own resources load. (Qt's text widgets never fetch
// http pictures at all, so a picture of the service would prove nothing.)
class OutsideTextTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { s_service = std::make_unique<LocalWebService>(); }
  static void TearDownTestSuite() { s_service.reset(); }
  void SetUp() override
  {
    resources::registerResources();
    ASSERT_TRUE(s_service->isRunning());
    s_service->use(QLatin1String(scenario));
    online::setTransferTimeoutMs(5000);
    // Sparse: its size costs no disk, but whoever reads it holds it in memory.
    s_service->putFile(QLatin1String(scenario), QStringLiteral("local-image"), QByteArray());
    ASSERT_TRUE(QFile::resize(localImage(), localFileBytes));
  }
  void TearDown() override { online::setTransferTimeoutMs(30000); }

  static QString localImage()
  {
    return s_service->filePath(QLatin1String(scenario), QStringLiteral("local-image"));
  }
  static QString pictures() { return QStringLiteral("<img src=\"%1\">").arg(localImage()); }
  // Shown as data, the markup is the text of the tip.
  static void expectToolTipShowsAsText()
  {
    // Qt shows a tip that looks like markup as rich text, so the tag has to arrive escaped. The
    // path is then still in the text, but a literal "<img" is not.
    EXPECT_TRUE(QToolTip::text().contains(localImage())) << QToolTip::text().toStdString();
    EXPECT_FALSE(QToolTip::text().contains(QStringLiteral("<img")));
  }

  static std::unique_ptr<QWidget> updateNotes()
  {
    auto* dialog = new UpdateDialog(CheckingPage);
    std::unique_ptr<QWidget> owner(dialog);
    // The unique_ptr owns the dialog; deleting itself on close would free it twice.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->show();
    dialog->checkUpdate();
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // has one to return.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->currentPage() == NeedUpdatePage; }, 10000));
    showAndPaint(*dialog);
    hoverTitle(dialog->findChild<QTextBrowser*>(QStringLiteral("updateLog")));
    return owner;
  }
  static std::unique_ptr<QWidget> updateHistory()
  {
    auto* dialog = new UpdateDialog(HistoryPage);
    std::unique_ptr<QWidget> owner(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_TRUE(dialog->showUpdateHistory());
    showAndPaint(*dialog);
    hoverTitle(dialog->findChild<QTextBrowser*>(QStringLiteral("versionHistory")));
    return owner;
  }
  // The page's second paragraph has the pictures in its title.
  static void hoverTitle(QTextBrowser* browser)
  {
    const QTextCursor titled = browser->document()->find(QStringLiteral("修复若干问题"));
    ASSERT_FALSE(titled.isNull());
    // cursorRect() is in viewport coordinates, so the event goes to the viewport and not to the
    // browser itself.
    hover(browser->viewport(), browser->cursorRect(titled).center());
    expectToolTipShowsAsText();
  }
  // The markup takes the real way in: the service's login answer fills m_user, and the settings
  // dialog then shows it.
  std::unique_ptr<QWidget> signedInFields()
  {
    FakeKeyringStore keyring;
    {
      LoginDialog login(&m_user, nullptr, FakeKeyring::on(keyring));
      login.show();
      login.findChild<QLineEdit*>(QStringLiteral("userName"))->setText(QStringLiteral("alice"));
      login.findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("secret"));
      login.findChild<QPushButton*>(QStringLiteral("login"))->click();
      EXPECT_TRUE(QTest::qWaitFor([&] { return !login.isVisible(); }, 10000));
    }
    // Without markup in the answer the dialog would have nothing to load, and the place would pass
    // without proving anything.
    EXPECT_TRUE(m_user.value(QStringLiteral("hname")).contains(QStringLiteral("<img")));
    auto dialog = std::make_unique<SettingDialog>(&m_user);
    showAndPaint(*dialog);
    return dialog;
  }
  std::unique_ptr<QWidget> userFolder()
  {
    platform::appSettings()->setValue(QStringLiteral("userDirPath"), pictures());
    auto dialog = std::make_unique<SettingDialog>(&m_user);
    showAndPaint(*dialog);
    // The settings are shared, so the value is removed before the next place reads them.
    platform::appSettings()->remove(QStringLiteral("userDirPath"));
    return dialog;
  }
  std::unique_ptr<QWidget> stageName()
  {
    auto view = std::make_unique<QWidget>();
    // The stage widget keeps working on these maps through pointers while the returned view lives,
    // so they are members and not locals.
    m_matrices = { { QStringLiteral("1-") + pictures(), {} }, { QStringLiteral("2-P2"), {} } };
    auto* stages = new StageManageWidget(&m_matrices, &m_attachments, nullptr, view.get());
    stages->loadStages();
    showAndPaint(*view);
    QTabBar* tabs = stages->tabBar();
    hover(tabs, tabs->tabRect(0).center());
    expectToolTipShowsAsText();
    return view;
  }
  static std::unique_ptr<QWidget> caseProperties()
  {
    auto table = std::make_unique<QtOSGProperty>();
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->setDescriptions({ pictures().toStdString(), "2024-01-01", "28" });
    table->updateProperty(root);
    showAndPaint(*table);
    return table;
  }
  static std::unique_ptr<QWidget> opinion()
  {
    auto dialog = std::make_unique<DescriptionsDialog>();
    dialog->setDescriptions(pictures());
    showAndPaint(*dialog);
    return dialog;
  }
  static std::unique_ptr<QWidget> outputProgress()
  {
    auto dialog = std::make_unique<OutputModelDialog>(nullptr, nullptr, nullptr, QString(), nullptr);
    showAndPaint(*dialog);
    // Painted once before and once after the change, so the new text is drawn by a dialog already
    // on screen.
    dialog->setText(QStringLiteral("正在保存：") + pictures());
    showAndPaint(*dialog);
    return dialog;
  }
  static std::unique_ptr<QWidget> fileMessage()
  {
    auto window = std::make_unique<QWidget>();
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        (void)box->grab();
        box->button(QMessageBox::Ok)->click();
      }
    });
    // warning() blocks until it is answered, so the timer works inside its event loop. It repeats
    // because the box may not be active at the first tick, and it paints the box before clicking
    // OK.
    answer.start(20);
    MessageBoxPrompts().warning(window.get(), QStringLiteral("警告"),
                                QStringLiteral("加载 %1 失败").arg(pictures()));
    return window;
  }

  static std::unique_ptr<LocalWebService> s_service;
  UserInfo m_user;
  StageMatrices m_matrices;
  StageAttachments m_attachments;
};

std::unique_ptr<LocalWebService> OutsideTextTest::s_service;

} // namespace

TEST_F(OutsideTextTest, NoPlaceLoadsAPictureItNames)
{
  const struct
  {
    const char* place;
    std::function<std::unique_ptr<QWidget>()> show;
  } places[] = {
    { "update notes", [] { return updateNotes(); } },
    { "update history", [] { return updateHistory(); } },
    { "signed-in fields", [this] { return signedInFields(); } },
    { "user folder", [this] { return userFolder(); } },
    { "stage name tool tip", [this] { return stageName(); } },
    { "case properties", [] { return caseProperties(); } },
    { "opinion", [] { return opinion(); } },
    { "output progress", [] { return outputProgress(); } },
    { "file message", [] { return fileMessage(); } },
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.place);
    // Measured anew for each place, as is the watch, so one place's reading is not blamed on the
    // next. The widget stays alive during both checks, which keeps the memory it holds in the
    // count.
    const qint64 memoryBefore = residentBytes();
    const FileReadWatch watch(localImage());
    ASSERT_TRUE(watch.isValid());
    const std::unique_ptr<QWidget> shown = place.show();
    EXPECT_FALSE(watch.touched());
    EXPECT_LT(residentBytes() - memoryBefore, allowedGrowthBytes);
  }
}
