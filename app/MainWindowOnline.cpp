// The main window's online services: the login record sent after start-up, the account web
// page and the feedback form.
#include "app/MainWindow.h"

#include "app/UserPrompts.h"
#include "dialogs/systemInfo.h"
#include "online/ConnectServer.h"
#include "online/FeedbackDialog.h"
#include "online/LoginDialog.h"
#include "online/machineId.h"
#include "online/serviceForm.h"
#include "online/webService.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSysInfo>
#include <QUrl>
#include <QUrlQuery>

void MainWindow::setUrlOpener(std::function<bool(const QUrl&)> opener)
{
  m_urlOpener = std::move(opener);
}

void MainWindow::reportLogin()
{
  // Runs in the background: the window is usable at once, and a silent service costs nothing
  // but the request's own time-out.
  auto* lookUp = new ConnectServer(QStringLiteral("CLIENT_LOGIN_RECORD"), this);
  connect(lookUp, &ConnectServer::connectFinished, this, [this, lookUp] {
    lookUp->deleteLater();
    if (lookUp->answer.isEmpty())
      return;
    const QMap<QString, QString> record = {
      { QStringLiteral("appversion"), appVersion() },
      { QStringLiteral("machineid"), online::machineId() },
      { QStringLiteral("syskernal"), QSysInfo::kernelVersion() },
      { QStringLiteral("sysversion"), QSysInfo::prettyProductName() },
      { QStringLiteral("username"), m_userInfo.value(QStringLiteral("username")) },
    };
    auto* manager = new QNetworkAccessManager(this);
    QNetworkReply* reply =
      manager->post(online::formRequest(QUrl(lookUp->answer)), online::encodeServiceForm(record));
    online::boundReply(reply, online::answerBounds());
    // The reply, a child of the manager, goes with it.
    connect(reply, &QNetworkReply::finished, manager, &QObject::deleteLater);
  });
}

void MainWindow::on_actionDataBase_triggered()
{
  if (m_openingAccountPage)
    return; // the last press still waits for the service
  if (m_userInfo.isEmpty()) {
    m_prompts->warning(this, QStringLiteral("警告"), QStringLiteral("请先登录账号"));
    auto* login = new LoginDialog(&m_userInfo);
    login->setAttribute(Qt::WA_DeleteOnClose);
    // Choosing 离线模式 there accepts the dialog without a user: the command stops as well.
    if (login->exec() != QDialog::Accepted || m_userInfo.isEmpty())
      return;
  }

  m_openingAccountPage = true;
  const QString page =
    online::waitForAnswer(new ConnectServer(QStringLiteral("WEB_AUTO_LOGIN"), this));
  m_openingAccountPage = false;
  if (page.isEmpty()) {
    m_prompts->warning(this, QStringLiteral("警告"), QStringLiteral("连接失败，请检查网络"));
    return;
  }
  // The page expects the user name and the MD5 digest of the password; both are form-encoded
  // so that no character of a name can add a parameter.
  const QByteArray digest =
    QCryptographicHash::hash(m_userInfo.value(QStringLiteral("password")).toLatin1(),
                             QCryptographicHash::Md5)
      .toHex();
  const online::ServiceFields query = {
    { QStringLiteral("username"), m_userInfo.value(QStringLiteral("username")) },
    { QStringLiteral("pwd"), QString::fromLatin1(digest) },
  };
  QUrl url(page);
  url.setQuery(QUrlQuery(QString::fromLatin1(online::encodeServiceForm(query))));
  if (m_urlOpener)
    m_urlOpener(url);
  else
    QDesktopServices::openUrl(url);
}

void MainWindow::on_actionFeedBack_triggered()
{
  auto* dialog = new FeedbackDialog(true, this);
  dialog->setSystemInfoSource(dialogs::getSystemInfo);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setModal(true);
  dialog->show();
}
