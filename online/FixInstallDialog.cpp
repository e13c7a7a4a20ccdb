#include "online/FixInstallDialog.h"

#include "online/ConnectServer.h"
#include "online/HttpDownLoad.h"
#include "online/downloadChecks.h"
#include "online/fileSignature.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

#include <climits>

namespace {

int progressValue(qint64 bytes)
{
  return static_cast<int>(qMin<qint64>(bytes, INT_MAX));
}

} // namespace

FixInstallDialog::FixInstallDialog(QWidget* parent)
  : QProgressDialog(parent)
  , m_hooks(UpdateHooks::standard())
{
  qRegisterMetaType<QNetworkReply::NetworkError>();
  setWindowTitle(QStringLiteral("修复安装"));
  setLabelText(QStringLiteral("正在下载修复文件，请耐心等待……"));
  setCancelButton(nullptr);
  setFixedSize(500, 80);
  setRange(0, 0);
  setModal(true);
  setFont(QFont(QStringLiteral("微软雅黑")));
  // A failure after the bar is full must still find the dialog on screen.
  setAutoClose(false);
  setAutoReset(false);
}

void FixInstallDialog::setHooks(UpdateHooks hooks)
{
  m_hooks = std::move(hooks);
}

void FixInstallDialog::downloadFullPackage()
{
  QPointer<FixInstallDialog> self(this);
  const QString script =
    online::waitForAnswer(new ConnectServer(QStringLiteral("DOWNLOAD_FULL_PACKAGE"), this));
  if (!self || m_cancelled)
    return;
  const QString installer =
    script.isEmpty()
      ? QString()
      : online::waitForAnswer(new ConnectServer(QStringLiteral("pos=1"), QUrl(script), true, this));
  if (!self || m_cancelled)
    return;
  m_installerUrl = installer;
  m_expectedSize = installer.isEmpty() ? 0 : online::announcedLength(installer);
  if (!self || m_cancelled)
    return;
  if (m_expectedSize <= 0) {
    downloadUpdateFileFail(QNetworkReply::TimeoutError);
    return;
  }
  setRange(0, progressValue(m_expectedSize));
  m_download = new HttpDownLoad(m_installerUrl, QStringLiteral("Sorvane_System_Setup.exe"),
                                online::packageBounds(m_expectedSize), this);
  connect(m_download, &HttpDownLoad::DownloadFinished, this,
          &FixInstallDialog::downloadUpdateFileSuccess);
  // Queued: the bar of a modal progress dialog processes events, and a failure opens a message
  // box; either lets the user close the dialog, which releases the reply.
  connect(m_download->reply(), &QNetworkReply::downloadProgress, this,
          &FixInstallDialog::ReplyDownloadProgress, Qt::QueuedConnection);
  connect(m_download->reply(), &QNetworkReply::errorOccurred, this,
          &FixInstallDialog::downloadUpdateFileFail, Qt::QueuedConnection);
}

void FixInstallDialog::ReplyDownloadProgress(qint64 progress, qint64 /*total*/)
{
  if (!m_failed)
    setValue(progressValue(progress));
}

void FixInstallDialog::downloadUpdateFileSuccess(const QString& updateFileName)
{
  if (!m_download || m_download->failed() || QFileInfo(updateFileName).size() != m_expectedSize) {
    if (!m_failed)
      downloadUpdateFileFail(QNetworkReply::UnknownContentError);
    return;
  }
  QPointer<FixInstallDialog> self(this);
  const QByteArray signature = online::fetchSignature(m_installerUrl);
  if (!self || m_cancelled)
    return;
  // The installer runs from the download's private folder, readable and runnable by us alone.
  if (!online::verifyFileSignature(updateFileName, signature, m_hooks.publicKey) ||
      !QFile::setPermissions(updateFileName,
                             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
      !m_hooks.startDetached(updateFileName, {})) {
    showStartFailure();
    return;
  }
  m_download->keepFile();
  m_hooks.quit(0);
}

void FixInstallDialog::downloadUpdateFileFail(QNetworkReply::NetworkError error)
{
  if (error == QNetworkReply::NoError || m_failed)
    return;
  m_failed = true;
  showFailed();
  QMessageBox::warning(messageOwner(), QStringLiteral("错误"),
                       QStringLiteral("文件传输中断，请检查网络连接"), QMessageBox::Ok);
}

QWidget* FixInstallDialog::messageOwner()
{
  // The dialog may be closed, and so deleted, while a failure box is still open; a box that is
  // its child would be deleted with it from under its own event loop.
  return parentWidget() ? parentWidget() : this;
}

void FixInstallDialog::showFailed()
{
  setLabelText(QStringLiteral("网络连接失败"));
  // A bar left full, part way or busy reads as done or still working; what is left to do is
  // to close the dialog.
  if (auto* bar = findChild<QProgressBar*>())
    bar->hide();
  auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
  setCancelButton(closeButton);
  // A progress dialog's button and its Escape shortcut only hide it; closing lets the owner
  // delete it, and Escape then closes it as any dialog's does.
  closeButton->disconnect(this);
  qDeleteAll(findChildren<QShortcut*>(QString(), Qt::FindDirectChildrenOnly));
  connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
  closeButton->setFocus();
  setFixedSize(width(), qMax(height(), sizeHint().height()));
}

void FixInstallDialog::showStartFailure()
{
  QMessageBox::warning(messageOwner(), QStringLiteral("错误"), QStringLiteral("安装程序启动失败"),
                       QMessageBox::Ok);
}

void FixInstallDialog::dropDownload()
{
  if (!m_download)
    return;
  m_download->disconnect(this);
  if (m_download->reply())
    m_download->reply()->disconnect(this);
  m_download->deleteLater();
  m_download = nullptr;
}

void FixInstallDialog::closeEvent(QCloseEvent* event)
{
  if (!m_failed &&
      QMessageBox::question(this, QStringLiteral("警告：正在下载完整安装文件"),
                            QStringLiteral("是否取消下载?"), QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No) != QMessageBox::Yes) {
    event->ignore();
    return;
  }
  m_cancelled = true;
  dropDownload();
  QProgressDialog::closeEvent(event);
}
