#include "online/UpdateDialog.h"

#include "online/ConnectServer.h"
#include "online/FixInstallDialog.h"
#include "online/HttpDownLoad.h"
#include "online/ServiceTextBrowser.h"
#include "online/ZipExtractor.h"
#include "online/downloadChecks.h"
#include "online/fileSignature.h"
#include "online/servicePage.h"
#include "online/updateFiles.h"

#include "ui_UpdateDialog.h"

#include <QuaZip-Qt5-1.4/quazip/quazip.h>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTextStream>

#include <climits>

namespace {

constexpr int spinnerTickMs = 40;
const QString programFileName = QStringLiteral("sorvane");
const QString checkFailedText = QStringLiteral("更新文件校验失败");
const QString applyFailedText = QStringLiteral("更新文件应用失败");
const QString refusedTitle = QStringLiteral("拒绝访问");
const QString cannotStartText = QStringLiteral("无法启动更新程序，请尝试修复安装以解决此问题");

int progressValue(qint64 bytes)
{
  return static_cast<int>(qMin<qint64>(bytes, INT_MAX));
}

qint64 uncompressedSize(QuaZip& archive)
{
  qint64 total = 0;
  for (const QuaZipFileInfo64& entry : archive.getFileInfoList64())
    total += static_cast<qint64>(entry.uncompressedSize);
  return total;
}

} // namespace

UpdateDialog::UpdateDialog(int page, QWidget* parent)
  : QDialog(parent)
  , m_ui(std::make_unique<Ui::UpdateDialog>())
  , m_hooks(UpdateHooks::standard())
{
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
  connect(m_textDownload->reply(), &QNetworkReply::errorOccurred, this,
          &UpdateDialog::checkUpdateFail);
}

void UpdateDialog::checkUpdate()
{
  m_localVersions = online::installedVersions();
  fetch(QStringLiteral("DOWNLOAD_UPDATE_VERSION"), QStringLiteral("version.xml"),
        online::manifestBounds(), &UpdateDialog::readServerXml);
}

void UpdateDialog::readServerXml(const QString& serverFileName)
{
  const std::unique_ptr<HttpDownLoad> download(m_textDownload.data());
  QFile file(serverFileName);
  if (download && !download->failed() && file.open(QIODevice::ReadOnly))
    m_serverVersions = online::readVersionList(&file);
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
  m_fullUpdate = m_fullUpdate || result.fullUpdate;
  QPointer<UpdateDialog> self(this);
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
  // The notes are read once; their folder goes with the download.
  const std::unique_ptr<HttpDownLoad> download(m_textDownload.data());
  QFile file(logFileName);
  // Notes that broke off are not shown beside a working start button.
  if (!download || download->failed() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    checkUpdateFail(QNetworkReply::UnknownContentError);
    return;
  }
  QTextStream stream(&file);
  stream.setCodec("UTF-8");
  const QString notes = stream.readAll();
  if (!online::hasShallowTables(notes)) {
    checkUpdateFail(QNetworkReply::UnknownContentError);
    return;
  }
  m_ui->updateLog->setHtml(notes);
  showPage(NeedUpdatePage);
}

void UpdateDialog::checkUpdateFail(QNetworkReply::NetworkError error)
{
  if (error == QNetworkReply::NoError || m_failureShown)
    return;
  m_failureShown = true;
  QPointer<UpdateDialog> self(this);
  emit checkUpdateFinished(false);
  if (!self)
    return;
  showPage(CheckingPage);
  m_ui->updateProgress->stop();
  m_ui->updateProgress->hide();
  m_ui->updateInfo->setText(QStringLiteral("网络连接失败，请稍候重试！"));
  m_ui->updateIcon->setIcon(QIcon(QStringLiteral(":/Resources/updateing-fail-24px.svg")));
}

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
  m_ui->fullHistory->setText(
    QStringLiteral("点此查看<a href=\"%1?pos=all\">完整更新记录").arg(address.toHtmlEscaped()));
  setWindowTitle(QStringLiteral("更新记录"));
  resize(550, height() * 2);
  const QRect desktop = screen()->geometry();
  move((desktop.width() - width()) / 2, (desktop.height() - height()) / 2);
  return true;
}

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
  if (currentPage() == ApplyUpdatePage) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
  if (m_applyRun)
    m_hooks.quit(1);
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
  if (m_hooks.canWrite(m_hooks.programFolder()))
    startApplyProcess();
  else
    startElevatedInstall();
}

void UpdateDialog::startApplyProcess()
{
  if (m_hooks.startDetached(m_hooks.programPath, { QStringLiteral("applyupdate") })) {
    m_hooks.quit(0);
    return;
  }
  QMessageBox::critical(this, refusedTitle, cannotStartText, QMessageBox::Ok);
}

void UpdateDialog::startElevatedInstall()
{
  // The elevated process only installs; this one waits for it and then starts the new program
  // with the user's own rights. Meanwhile the dialog cannot be closed or started again.
  QPointer<UpdateDialog> self(this);
  showPage(ApplyUpdatePage);
  const int status = m_hooks.runElevated({ m_hooks.programPath, QStringLiteral("applyupdate") });
  if (!self)
    return;
  showPage(NeedUpdatePage);
  if (status == 0) {
    if (m_hooks.startDetached(m_hooks.programPath, { QStringLiteral("update") }))
      m_hooks.quit(0);
    else
      QMessageBox::warning(this, QStringLiteral("错误"), applyFailedText, QMessageBox::Ok);
  } else if (status == online::elevationDeclined) {
    QMessageBox::critical(this, refusedTitle, QStringLiteral("无法执行更新请求，请稍候再次尝试"),
                          QMessageBox::Ok);
  } else if (status == online::elevationUnavailable) {
    QMessageBox::critical(this, refusedTitle, cannotStartText, QMessageBox::Ok);
  }
}

void UpdateDialog::downloadUpdate()
{
  m_applyRun = true;
  showPage(ApplyUpdatePage);
  m_ui->applyupdate_info->setText(QStringLiteral("正在获取更新，请稍候……（1/2）"));
  bool alive = false;
  const QString address = fileAddress(QStringLiteral("DOWNLOAD_UPDATE_PACKAGE"), &alive);
  if (!alive)
    return;
  m_packageUrl = address;
  QPointer<UpdateDialog> self(this);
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
          &UpdateDialog::ReplyDownloadProgress);
  connect(m_packageDownload->reply(), &QNetworkReply::errorOccurred, this,
          &UpdateDialog::checkUpdateFail);
}

void UpdateDialog::ReplyDownloadProgress(qint64 progress, qint64 /*total*/)
{
  m_ui->applyProgress->setValue(progressValue(progress));
}

void UpdateDialog::downloadUpdateFileSuccess(const QString& updateFileName)
{
  if (m_failureShown)
    return;
  if (!m_packageDownload || m_packageDownload->failed() ||
      QFileInfo(updateFileName).size() != m_packageSize) {
    checkUpdateFail(QNetworkReply::UnknownContentError);
    return;
  }
  QPointer<UpdateDialog> self(this);
  const QByteArray signature = online::fetchSignature(m_packageUrl);
  if (!self)
    return;
  // Nothing of the package is unpacked before its signature checks.
  if (!online::verifyFileSignature(updateFileName, signature, m_hooks.publicKey)) {
    failInstall(checkFailedText);
    return;
  }
  applyUpdate(updateFileName);
}

void UpdateDialog::applyUpdate(const QString& packagePath)
{
  m_applyRun = true;
  if (!QFileInfo(packagePath).isFile()) {
    failInstall(checkFailedText);
    return;
  }
  showPage(ApplyUpdatePage);
  m_ui->applyupdate_info->setText(QStringLiteral("正在应用更新，请勿关闭此窗口（2/2）"));
  // A private folder of its own for every run: nobody else can place or swap files in it
  // between the check and the copy.
  m_workFolder = std::make_unique<QTemporaryDir>();
  const QString workFolder = m_workFolder->filePath(QStringLiteral("Update"));
  bool extracted = false;
  QuaZip archive(packagePath);
  if (m_workFolder->isValid() && QDir().mkdir(workFolder) && archive.open(QuaZip::mdUnzip)) {
    m_ui->applyProgress->setMaximum(progressValue(uncompressedSize(archive)));
    m_ui->applyProgress->setValue(0);
    extracted = ZipExtractor(&archive, workFolder, m_ui->applyProgress).succeeded();
  }
  if (!extracted || !online::verifyUpdateFiles(workFolder)) {
    failInstall(checkFailedText);
    return;
  }
  QStringList replaced;
  if (!online::copyUpdateFiles(workFolder, m_hooks.programFolder(), &replaced)) {
    failInstall(applyFailedText);
    return;
  }
  m_workFolder.reset();
  if (m_packageDownload)
    delete m_packageDownload;
  else
    QFile::remove(packagePath);
  finishInstall(replaced);
}

void UpdateDialog::finishInstall(const QStringList& replaced)
{
  if (m_hooks.elevated) {
    // The user's own process starts the new program; the files kept aside are not needed, and
    // that process could not remove them from a folder it may not write.
    for (const QString& path : replaced)
      QFile::remove(path + QStringLiteral(".old"));
    m_hooks.quit(0);
    return;
  }
  if (m_hooks.startDetached(m_hooks.programPath, { QStringLiteral("update") })) {
    m_hooks.quit(0);
    return;
  }
  failInstall(applyFailedText);
}

void UpdateDialog::failInstall(const QString& text)
{
  QPointer<UpdateDialog> self(this);
  QMessageBox::warning(this, QStringLiteral("错误"), text, QMessageBox::Ok);
  if (!self)
    return;
  accept();
  // An unfinished installation must not look like a finished one to whoever waits for it.
  m_hooks.quit(1);
}
