/*
 * Checks for a program update, shows its notes, then downloads, verifies and installs it, turning
 * the pages of a stacked widget as it goes. The check is a chain of callbacks: the version list is
 * fetched and compared, then the notes are fetched and shown. Starting the update fetches the
 * package, checks its size and signature, and installs it in this process or an elevated one. The
 * dialog deletes itself on close and may go during a wait, so a QPointer is tested before members
 * are touched again. Failed checks and downloads meet in checkUpdateFail(); a bad signature or a
 * broken installation ends in failInstall().
 */
#include "online/UpdateDialog.h"

#include "online/ConnectServer.h"
#include "online/FixInstallDialog.h"
#include "online/HttpDownLoad.h"
#include "online/ServiceTextBrowser.h"
#include "online/downloadChecks.h"
#include "online/fileSignature.h"
#include "online/servicePage.h"
#include "online/updateInstallation.h"

#include "platform/OwnFileWriter.h"

#include "ui_UpdateDialog.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTextStream>

#include <climits>

namespace {

constexpr int spinnerTickMs = 40;
const QString programFileName = QStringLiteral("sorvane");
// Shown when a signature does not check, here or in the installation; applyFailedText covers the
// other ways an installation can break.
const QString checkFailedText = QStringLiteral("更新文件校验失败");
const QString applyFailedText = QStringLiteral("更新文件应用失败");
const QString refusedTitle = QStringLiteral("拒绝访问");
const QString cannotStartText = QStringLiteral("无法启动更新程序，请尝试修复安装以解决此问题");

int progressValue(qint64 bytes)
{
  // Progress bars count in int. Maximum and value are both clamped here, so a package of 3 GiB
  // gives a maximum of 2147483647 and the bar is full once that many bytes have come.
  return static_cast<int>(qMin<qint64>(bytes, INT_MAX));
}

// The installation is handed only the package path and the key, so the signature has to lie on
// disk at the place derived from that path before applyUpdate() runs.
bool writeSignature(const QString& packagePath, const QByteArray& signature)
{
  return platform::OwnFileWriter::write(online::signatureFileOf(packagePath), signature);
}

} // namespace

UpdateDialog::UpdateDialog(int page, QWidget* parent)
  : QDialog(parent)
  , m_ui(std::make_unique<Ui::UpdateDialog>())
  , m_hooks(UpdateHooks::standard())
{
  // The queued errorOccurred connections below carry this type as an argument; Qt can queue only
  // registered types.
  qRegisterMetaType<QNetworkReply::NetworkError>();
  m_ui->setupUi(this);
  m_ui->stackedWidget->setCurrentIndex(page);
  m_ui->latestVersion->setText(QStringLiteral("当前版本：") +
                               online::installedVersions().value(programFileName));
  if (page == CheckingPage) {
    m_ui->updateProgress->setDelay(spinnerTickMs);
    m_ui->updateProgress->setColor(QColor(QStringLiteral("#969696")));
    m_ui->updateProgress->start();
  }
  // The service's pages are shown, not trusted (their browsers see to it): only web links leave
  // the dialog.
  connect(m_ui->fullHistory, &QLabel::linkActivated, this,
          [](const QString& link) { online::openWebLink(QUrl(link)); });
  // From here on a close destroys the object. Code that waits, opens a message box or emits a
  // signal must test a QPointer before it goes on using members.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(true);
}

UpdateDialog::~UpdateDialog() = default;

void UpdateDialog::setHooks(UpdateHooks hooks)
{
  m_hooks = std::move(hooks);
}

int UpdateDialog::currentPage() const
{
  return m_ui->stackedWidget->currentIndex();
}

void UpdateDialog::showPage(int page)
{
  m_ui->stackedWidget->setCurrentIndex(page);
}

// Takes two look-ups: the keyword yields a script's address, and that script, asked with "pos=1",
// yields the file's address. An empty result has two meanings that `alive` tells apart: true is a
// failed look-up the caller should report, false means the dialog is gone and the caller must
// return without touching it.
QString UpdateDialog::fileAddress(const QString& keyword, bool* alive)
{
  QPointer<UpdateDialog> self(this);
  const QString script = online::waitForAnswer(new ConnectServer(keyword, this));
  if (!self || script.isEmpty()) {
    *alive = bool(self);
    return {};
  }
  const QString address =
    online::waitForAnswer(new ConnectServer(QStringLiteral("pos=1"), QUrl(script), true, this));
  *alive = bool(self);
  return address;
}

// Looks up a file and starts its download; `finished` then runs from the event loop, after a
// failed transfer too, so it has to test failed() itself. When the address cannot be found,
// `finished` is not called and the failure is shown at once.
void UpdateDialog::fetch(const QString& keyword, const QString& fileName,
                         const online::ReplyBounds& bounds,
                         void (UpdateDialog::*finished)(const QString&))
{
  bool alive = false;
  const QString address = fileAddress(keyword, &alive);
  if (!alive)
    return;
  if (address.isEmpty()) {
    checkUpdateFail(QNetworkReply::TimeoutError);
    return;
  }
  m_textDownload = new HttpDownLoad(address, fileName, bounds, this);
  connect(m_textDownload, &HttpDownLoad::DownloadFinished, this, finished);
  // A broken transfer reports twice, here and through `finished`; the latch in checkUpdateFail()
  // lets only the first through.
  connect(m_textDownload->reply(), &QNetworkReply::errorOccurred, this,
          &UpdateDialog::checkUpdateFail, Qt::QueuedConnection);
}

void UpdateDialog::releaseTextDownload()
{
  // Its folder, and the file read from it, go with it.
  if (m_textDownload)
    m_textDownload->deleteLater();
  // The object lives on until the event loop deletes it, because this runs inside its
  // DownloadFinished signal. Clearing the pointer now detaches it from the dialog at once.
  m_textDownload = nullptr;
}

void UpdateDialog::checkUpdate()
{
  m_localVersions = online::installedVersions();
  fetch(QStringLiteral("DOWNLOAD_UPDATE_VERSION"), QStringLiteral("version.xml"),
        online::manifestBounds(), &UpdateDialog::readServerXml);
}

void UpdateDialog::readServerXml(const QString& serverFileName)
{
  // The list must be read completely before releaseTextDownload(), which takes the file away.
  QFile file(serverFileName);
  if (m_textDownload && !m_textDownload->failed() && file.open(QIODevice::ReadOnly))
    m_serverVersions = online::readVersionList(&file);
  file.close();
  releaseTextDownload();
  // A list that did not come, or says nothing, ends the check as a failure, never in silence.
  if (m_localVersions.isEmpty() || m_serverVersions.isEmpty()) {
    checkUpdateFail(QNetworkReply::UnknownContentError);
    return;
  }
  compareVersions();
}

void UpdateDialog::compareVersions()
{
  const online::VersionComparison result =
    online::compareVersionLists(m_localVersions, m_serverVersions);
  // Once a full update is called for, a later comparison cannot take it back;
  // on_startUpdate_clicked() reads this flag to choose between the complete installer and the
  // package.
  m_fullUpdate = m_fullUpdate || result.fullUpdate;
  QPointer<UpdateDialog> self(this);
  // A receiver may close and so destroy the dialog, hence the test before the pages are touched.
  emit checkUpdateFinished(result.update);
  if (!self)
    return;
  if (!result.update) {
    showPage(LatestPage);
    m_ui->updateProgress->stop();
    return;
  }
  fetch(QStringLiteral("DOWNLOAD_UPDATE_LOG"), QStringLiteral("updateLog.html"),
        online::pageBounds(), &UpdateDialog::readUpdateLog);
}

void UpdateDialog::readUpdateLog(const QString& logFileName)
{
  // The notes are read once.
  QFile file(logFileName);
  // failed() is asked before the file is opened, so a partial download is never read.
  const bool readable = m_textDownload && !m_textDownload->failed() &&
                        file.open(QIODevice::ReadOnly | QIODevice::Text);
  QString notes;
  if (readable) {
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    notes = stream.readAll();
  }
  file.close();
  releaseTextDownload();
  // Notes that broke off are not shown beside a working start button.
  if (!readable || !online::hasShallowTables(notes)) {
    checkUpdateFail(QNetworkReply::UnknownContentError);
    return;
  }
  m_ui->updateLog->setHtml(notes);
  showPage(NeedUpdatePage);
}

// The first error wins and later ones are dropped, for one broken transfer arrives both as a
// network error and as a failed download. The latch is not reset here, and
// downloadUpdateFileSuccess() also reads it to stop.
void UpdateDialog::checkUpdateFail(QNetworkReply::NetworkError error)
{
  if (error == QNetworkReply::NoError || m_failureShown)
    return;
  m_failureShown = true;
  QPointer<UpdateDialog> self(this);
  emit checkUpdateFinished(false);
  if (!self)
    return;
  // Leaving the apply page also makes the dialog closable again, since closeEvent() refuses only
  // there.
  showPage(CheckingPage);
  m_ui->updateProgress->stop();
  m_ui->updateProgress->hide();
  m_ui->updateInfo->setText(QStringLiteral("网络连接失败，请稍候重试！"));
  m_ui->updateIcon->setIcon(QIcon(QStringLiteral(":/Resources/updateing-fail-24px.svg")));
}

// Fills the history page and returns true only when there is something to show. False covers a
// failed look-up, an empty or too deeply nested page, and a dialog destroyed during a wait.
bool UpdateDialog::showUpdateHistory()
{
  QPointer<UpdateDialog> self(this);
  const QString address =
    online::waitForAnswer(new ConnectServer(QStringLiteral("CLIENT_UPDATE_HISTORY"), this));
  if (!self || address.isEmpty())
    return false;
  const QString history =
    online::waitForAnswer(new ConnectServer(QStringLiteral("pos=5"), QUrl(address), false, this,
                                            online::pageBounds()));
  if (!self || history.isEmpty() || !online::hasShallowTables(history))
    return false;
  m_ui->versionHistory->setHtml(history);
  showPage(HistoryPage);
  // The address is escaped because it stands inside a quoted attribute: a quote in it would
  // otherwise end the link early.
  m_ui->fullHistory->setText(
    QStringLiteral("点此查看<a href=\"%1?pos=all\">完整更新记录").arg(address.toHtmlEscaped()));
  setWindowTitle(QStringLiteral("更新记录"));
  resize(550, height() * 2);
  const QRect desktop = screen()->geometry();
  move((desktop.width() - width()) / 2, (desktop.height() - height()) / 2);
  return true;
}

// The history gets a dialog of its own, shown only after its page has loaded, so this one keeps
// its current page. If loading fails, the error appears here instead.
void UpdateDialog::on_viewHistory_clicked()
{
  QPointer<UpdateDialog> self(this);
  auto* history = new UpdateDialog(HistoryPage, parentWidget());
  history->setHooks(m_hooks);
  if (history->showUpdateHistory()) {
    history->show();
    return;
  }
  delete history;
  if (self)
    checkUpdateFail(QNetworkReply::TimeoutError);
}

void UpdateDialog::closeEvent(QCloseEvent* event)
{
  // This page is up from the start of the package download until the installation ends, so neither
  // can be cut off by closing the window.
  if (currentPage() == ApplyUpdatePage) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void UpdateDialog::on_startUpdate_clicked(bool /*checked*/)
{
  if (m_hooks.otherInstanceRunning())
    return;
  if (m_hooks.unsavedChanges()) {
    QMessageBox::warning(this, QStringLiteral("警告"),
                         QStringLiteral("文件更改未保存，升级程序将导致数据丢失，请先保存文件"),
                         QMessageBox::Ok);
    return;
  }
  if (m_fullUpdate) {
    QPointer<UpdateDialog> self(this);
    // Its parent is this dialog's parent, not this dialog: the close() below would otherwise
    // destroy the reinstall while it is still downloading.
    auto* reinstall = new FixInstallDialog(parentWidget());
    reinstall->setAttribute(Qt::WA_DeleteOnClose); // the window would keep one per use otherwise
    reinstall->setHooks(m_hooks);
    reinstall->setWindowTitle(QStringLiteral("完整更新"));
    reinstall->setLabelText(QStringLiteral("正在下载更新文件，请耐心等待……"));
    reinstall->show();
    reinstall->downloadFullPackage();
    if (self)
      close();
    return;
  }
  downloadUpdate();
}

void UpdateDialog::downloadUpdate()
{
  // Shown before the first wait, so the dialog already refuses to close while the addresses are
  // looked up.
  showPage(ApplyUpdatePage);
  m_ui->applyupdate_info->setText(QStringLiteral("正在获取更新，请稍候……（1/2）"));
  bool alive = false;
  const QString address = fileAddress(QStringLiteral("DOWNLOAD_UPDATE_PACKAGE"), &alive);
  if (!alive)
    return;
  // Kept because the signature is fetched by this same address after the download.
  m_packageUrl = address;
  QPointer<UpdateDialog> self(this);
  // The announced length serves three times: as the bar's maximum, as the bound of the transfer
  // and as the exact size the finished file must have. A missing address counts as length 0 and
  // fails in the same branch.
  m_packageSize = address.isEmpty() ? 0 : online::announcedLength(address);
  if (!self)
    return;
  if (m_packageSize <= 0) {
    checkUpdateFail(QNetworkReply::TimeoutError);
    return;
  }
  m_ui->applyProgress->setMaximum(progressValue(m_packageSize));
  m_packageDownload = new HttpDownLoad(m_packageUrl, QStringLiteral("Update.zip"),
                                       online::packageBounds(m_packageSize), this);
  connect(m_packageDownload, &HttpDownLoad::DownloadFinished, this,
          &UpdateDialog::downloadUpdateFileSuccess);
  connect(m_packageDownload->reply(), &QNetworkReply::downloadProgress, this,
          &UpdateDialog::ReplyDownloadProgress, Qt::QueuedConnection);
  connect(m_packageDownload->reply(), &QNetworkReply::errorOccurred, this,
          &UpdateDialog::checkUpdateFail, Qt::QueuedConnection);
}

// The reply's own total is ignored, as the bar's range was already set from the announced length.
void UpdateDialog::ReplyDownloadProgress(qint64 progress, qint64 /*total*/)
{
  m_ui->applyProgress->setValue(progressValue(progress));
}

void UpdateDialog::downloadUpdateFileSuccess(const QString& updateFileName)
{
  // DownloadFinished follows failed transfers too; if the network error was already shown, nothing
  // is left to do.
  if (m_failureShown)
    return;
  // The size must match exactly: with 1000 bytes announced, a file of 999 is refused although the
  // transfer itself reported no error.
  if (!m_packageDownload || m_packageDownload->failed() ||
      QFileInfo(updateFileName).size() != m_packageSize) {
    checkUpdateFail(QNetworkReply::UnknownContentError);
    return;
  }
  QPointer<UpdateDialog> self(this);
  const QByteArray signature = online::fetchSignature(m_packageUrl);
  if (!self)
    return;
  // Nothing of the package is unpacked before its signature checks. The installation checks it
  // again on a copy of its own, which nobody can change after that check.
  if (!online::verifyFileSignature(updateFileName, signature, m_hooks.publicKey)) {
    failInstall(checkFailedText);
    return;
  }
  if (!writeSignature(updateFileName, signature)) {
    failInstall(applyFailedText);
    return;
  }
  applyUpdate(updateFileName);
}

// Installs in this process when the program folder is writable, otherwise through an elevated copy
// of the program started with "applyupdate". Both ways end in one status number, so
// finishInstall() need not know which was taken. In the elevated case the bar's range of 0 to 0
// shows activity without a percentage.
void UpdateDialog::applyUpdate(const QString& packagePath)
{
  showPage(ApplyUpdatePage);
  m_ui->applyupdate_info->setText(QStringLiteral("正在应用更新，请勿关闭此窗口（2/2）"));
  int status = 0;
  if (m_hooks.canWrite(m_hooks.programFolder())) {
    status = installedStatus(online::installUpdatePackage(
      packagePath, m_hooks.programFolder(), m_hooks.publicKey, nullptr, m_ui->applyProgress));
  } else {
    // Only the installation runs with the administrator's rights, without a display; this
    // process waits for it. Meanwhile the dialog cannot be closed or started again.
    m_ui->applyProgress->setRange(0, 0);
    QPointer<UpdateDialog> self(this);
    status = m_hooks.runElevated(
      { m_hooks.programPath, QStringLiteral("applyupdate"), packagePath });
    if (!self)
      return;
  }
  // Released only after the installation, because the package lies in the download's temporary
  // folder. Starting the update again therefore downloads it anew.
  if (m_packageDownload)
    m_packageDownload->deleteLater();
  finishInstall(status);
}

// Translates the result of an installation in this process into the status numbers finishInstall()
// also receives from the elevated run.
int UpdateDialog::installedStatus(online::UpdateInstallation installation)
{
  switch (installation) {
    case online::UpdateInstallation::Installed:
      return 0;
    case online::UpdateInstallation::Refused:
      return online::updateRefusedStatus;
    case online::UpdateInstallation::Failed:
      break;
  }
  return online::updateFailedStatus;
}

// Status 0 starts the new program first and quits only if that worked, so a failed start leaves
// this process running to report it. A declined or unavailable elevation returns to the notes, and
// the remaining statuses end the dialog with an error.
void UpdateDialog::finishInstall(int status)
{
  if (status == 0) {
    // The new program starts with the user's own rights and cleans up what was moved aside.
    if (m_hooks.startDetached(m_hooks.programPath, { QStringLiteral("update") }))
      m_hooks.quit(0);
    else
      failInstall(applyFailedText);
    return;
  }
  if (status == online::elevationDeclined || status == online::elevationUnavailable) {
    // Nothing happened: the update can be started again.
    showPage(NeedUpdatePage);
    QMessageBox::critical(this, refusedTitle,
                          status == online::elevationDeclined
                            ? QStringLiteral("无法执行更新请求，请稍候再次尝试")
                            : cannotStartText,
                          QMessageBox::Ok);
    return;
  }
  failInstall(status == online::updateRefusedStatus ? checkFailedText : applyFailedText);
}

void UpdateDialog::failInstall(const QString& text)
{
  // The message box runs its own event loop, in which the dialog may be destroyed. Afterwards
  // accept() ends it, since close() would be refused while the apply page is up.
  QPointer<UpdateDialog> self(this);
  QMessageBox::warning(this, QStringLiteral("错误"), text, QMessageBox::Ok);
  if (self)
    accept();
}
