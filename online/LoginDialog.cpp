#include "online/LoginDialog.h"

#include "geometry/credentialScramble.h"
#include "online/ConnectServer.h"
#include "online/DesktopKeyring.h"
#include "online/loginReply.h"
#include "online/serviceForm.h"
#include "online/updateFiles.h"
#include "online/updateVersions.h"
#include "online/webService.h"
#include "platform/appSettings.h"
#include "platform/settingFlag.h"

#include "ui_LoginDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScreen>

namespace {

constexpr int spinnerTickMs = 40;

void writeFlag(const char* name, bool checked)
{
  platform::appSettings()->setValue(QLatin1String(name), QString::number(checked ? 1 : 0));
}

// Where the dialog sits: centred on the free area of the primary screen.
QRect homeGeometry(const QSize& size)
{
  QRect home(QPoint(), size);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    home.moveCenter(screen->availableGeometry().center());
  return home;
}

} // namespace

LoginDialog::LoginDialog(UserInfo* userInfo, QWidget* parent,
                         std::unique_ptr<PasswordKeyring> keyring)
  : QDialog(parent)
  , m_ui(std::make_unique<Ui::LoginDialog>())
  , m_userInfo(userInfo)
  , m_keyring(keyring ? std::move(keyring) : std::make_unique<DesktopKeyring>())
  , m_manager(new QNetworkAccessManager(this))
{
  qRegisterMetaType<QNetworkReply*>();
  m_ui->setupUi(this);
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  // Placed by the program, not the window manager: its boxes are centred on this place.
  move(homeGeometry(size()).topLeft());

  m_ui->userName->setText(platform::appSettings()->value(QStringLiteral("userName")).toString());
  readRememberedPassword();
  m_ui->saveString->setChecked(platform::storedFlag(QStringLiteral("saveString"), false));
  m_ui->autoLogin->setChecked(platform::storedFlag(QStringLiteral("autoLogin"), false));
  // Queued: the answer may open a message box, and the reply must not wait under it inside its
  // own signal (an aborted reply emits it from within its abort) while it is released.
  connect(m_manager, &QNetworkAccessManager::finished, this, &LoginDialog::getServerInfo,
          Qt::QueuedConnection);

  m_ui->state->setDelay(spinnerTickMs);
  m_ui->state->setColor(QColor(QStringLiteral("#ffffff")));
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::readRememberedPassword()
{
  if (const auto password = m_keyring->readPassword()) {
    m_ui->password->setText(*password);
    return;
  }
  // An older version kept the password scrambled in the settings: it moves to the keyring when
  // one answers and leaves the settings either way.
  const auto settings = platform::appSettings();
  const QString stored = settings->value(QStringLiteral("passWord")).toString();
  if (stored.isEmpty())
    return;
  const QString password = geometry::unscrambleCredential(stored);
  settings->remove(QStringLiteral("passWord"));
  m_keyring->writePassword(password);
  m_ui->password->setText(password);
}

void LoginDialog::setArgument(const QString& argument)
{
  m_argument = argument;
  // The first start after an update: the files it replaced are no longer needed. They lie in
  // the program's folder, wherever the program was started from.
  if (argument == QLatin1String("update")) {
    online::removeReplacedFiles(QCoreApplication::applicationDirPath(),
                                online::installedVersions().keys());
    qInfo("过期文件清理完成");
  }
}

void LoginDialog::loginIfAutoLogin()
{
  if (m_ui->autoLogin->isChecked())
    on_login_clicked();
}

void LoginDialog::setInputsEnabled(bool enabled)
{
  // "离线模式" stays usable: a login that waits for a slow service must never keep the user out.
  for (QWidget* widget : std::initializer_list<QWidget*>{
         m_ui->userName, m_ui->password, m_ui->login, m_ui->saveString, m_ui->autoLogin })
    widget->setEnabled(enabled);
}

void LoginDialog::showConnectionFailed()
{
  m_ui->state->stop();
  setInputsEnabled(true);
  showBox(QMessageBox::Warning, QStringLiteral("警告"),
          QStringLiteral("连接失败，请检查网络或使用离线模式"), QMessageBox::Ok);
}

QMessageBox::StandardButton LoginDialog::showBox(QMessageBox::Icon icon, const QString& title,
                                                 const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
  QMessageBox box(icon, title, text, buttons, this);
  if (defaultButton != QMessageBox::NoButton)
    box.setDefaultButton(defaultButton);
  // Qt centres a box on the position the window manager reports for its parent, and for this
  // frameless dialog openbox at times reports the screen's origin: the box then opened in the
  // top-left corner. It is centred on the place the dialog was put instead.
  box.adjustSize();
  QRect place(QPoint(), box.size());
  place.moveCenter(homeGeometry(size()).center());
  box.move(place.topLeft());
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

void LoginDialog::closeEvent(QCloseEvent* event)
{
  if (m_argument == QLatin1String("recovery")) {
    const auto answer = showBox(QMessageBox::Question, QStringLiteral("警告：文件正在恢复"),
                                QStringLiteral("关闭此窗口将丢失文件,是否关闭?"),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
      event->ignore();
      return;
    }
  }
  event->accept();
  abandonLogin();
}

void LoginDialog::abandonLogin()
{
  m_closed = true;
  delete m_lookup.data(); // a waiting login gives up at once
  if (m_loginReply)
    m_loginReply->abort();
}

void LoginDialog::on_login_clicked()
{
  const QString userName = m_ui->userName->text().trimmed();
  const QString password = m_ui->password->text().trimmed();
  if (userName.isEmpty()) {
    showBox(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("请输入用户名！"),
            QMessageBox::Ok);
    return;
  }
  if (password.isEmpty()) {
    showBox(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("请输入密码！"),
            QMessageBox::Ok);
    return;
  }
  m_ui->state->start();
  setInputsEnabled(false);
  m_closed = false;

  QPointer<LoginDialog> self(this);
  m_lookup = new ConnectServer(QStringLiteral("CLIENT_LOGIN"), this);
  const QString scriptAddress = online::waitForAnswer(m_lookup);
  if (!self || m_closed)
    return;
  delete m_lookup.data();
  if (scriptAddress.isEmpty()) {
    showConnectionFailed();
    return;
  }
  postLogin(scriptAddress);
}

void LoginDialog::postLogin(const QString& scriptAddress)
{
  const online::ServiceFields loginForm = {
    { QStringLiteral("username"), m_ui->userName->text().trimmed() },
    { QStringLiteral("password"), m_ui->password->text().trimmed() },
  };
  const QByteArray body = online::encodeServiceForm(loginForm);
  m_loginReply = m_manager->post(online::formRequest(QUrl(scriptAddress)), body);
  online::boundReply(m_loginReply, online::answerBounds());
}

void LoginDialog::getServerInfo(QNetworkReply* reply)
{
  reply->deleteLater();
  if (m_closed)
    return;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const auto answer = reply->error() == QNetworkReply::NoError && status >= 200 &&
                          status <= 299 && !online::passedBounds(reply)
                        ? online::parseLoginReply(online::replyText(reply->readAll()))
                        : online::LoginReply();
  switch (answer.kind) {
    case online::LoginReply::Kind::Empty:
      showConnectionFailed();
      return;
    case online::LoginReply::Kind::WrongPassword:
      m_ui->password->clear();
      m_ui->state->stop();
      setInputsEnabled(true);
      showBox(QMessageBox::Information, QStringLiteral("提示"),
              QStringLiteral("用户名或密码错误！"), QMessageBox::Ok);
      return;
    case online::LoginReply::Kind::UserRecord:
      break;
  }
  m_userInfo->insert(QStringLiteral("username"), m_ui->userName->text().trimmed());
  m_userInfo->insert(QStringLiteral("password"), m_ui->password->text().trimmed());
  for (auto it = answer.record.cbegin(); it != answer.record.cend(); ++it)
    m_userInfo->insert(it.key(), it.value());
  if (m_ui->saveString->isChecked())
    rememberCredentials();
  accept();
}

void LoginDialog::rememberCredentials()
{
  platform::appSettings()->setValue(QStringLiteral("userName"), m_ui->userName->text().trimmed());
  // Without a keyring the password is simply not remembered.
  m_keyring->writePassword(m_ui->password->text().trimmed());
}

void LoginDialog::on_offLine_clicked()
{
  abandonLogin();
  m_ui->state->stop();
  accept();
}

void LoginDialog::on_pushButton_clicked()
{
  close();
}

void LoginDialog::on_saveString_toggled(bool checked)
{
  writeFlag("saveString", checked);
  if (!checked) {
    m_keyring->removePassword();
    platform::appSettings()->remove(QStringLiteral("passWord"));
  }
}

void LoginDialog::on_autoLogin_toggled(bool checked)
{
  writeFlag("autoLogin", checked);
}
