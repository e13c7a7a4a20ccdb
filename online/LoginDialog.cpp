#include "online/LoginDialog.h"

#include "platform/appSettings.h"

#include "ui_LoginDialog.h"

#include <QCloseEvent>
#include <QMessageBox>

namespace {

constexpr int spinnerTickMs = 40;

// A stored flag counts as ticked unless it is absent, empty, "0" or "false".
bool isTicked(const QVariant& value)
{
  const QString text = value.toString().trimmed();
  return !text.isEmpty() && text != QLatin1String("0") &&
         text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

void writeFlag(const char* name, bool checked)
{
  platform::appSettings()->setValue(QLatin1String(name), QString::number(checked ? 1 : 0));
}

} // namespace

LoginDialog::LoginDialog(UserInfo* userInfo, QWidget* parent)
  : QDialog(parent)
  , m_ui(std::make_unique<Ui::LoginDialog>())
  , m_userInfo(userInfo)
{
  m_ui->setupUi(this);
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);

  // The password is never kept readable in the settings; it returns with the keyring-backed
  // login, so only the user name and the two ticks are read here.
  const auto settings = platform::appSettings();
  m_ui->userName->setText(settings->value(QStringLiteral("userName")).toString());
  m_ui->saveString->setChecked(isTicked(settings->value(QStringLiteral("saveString"))));
  m_ui->autoLogin->setChecked(isTicked(settings->value(QStringLiteral("autoLogin"))));

  m_ui->state->setDelay(spinnerTickMs);
  m_ui->state->setColor(QColor(QStringLiteral("#ffffff")));
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::setArgument(const QString& argument)
{
  m_argument = argument;
}

void LoginDialog::loginIfAutoLogin()
{
  if (m_ui->autoLogin->isChecked())
    on_login_clicked();
}

void LoginDialog::setInputsEnabled(bool enabled)
{
  for (QWidget* widget :
       std::initializer_list<QWidget*>{ m_ui->userName, m_ui->password, m_ui->login, m_ui->offLine,
                                        m_ui->saveString, m_ui->autoLogin })
    widget->setEnabled(enabled);
}

void LoginDialog::showConnectionFailed()
{
  m_ui->state->stop();
  setInputsEnabled(true);
  QMessageBox::warning(this, QStringLiteral("警告"),
                       QStringLiteral("连接失败，请检查网络或使用离线模式"), QMessageBox::Ok);
}

void LoginDialog::closeEvent(QCloseEvent* event)
{
  if (m_argument == QLatin1String("recovery")) {
    const auto answer = QMessageBox::question(this, QStringLiteral("警告：文件正在恢复"),
                                              QStringLiteral("关闭此窗口将丢失文件,是否关闭?"),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
      event->ignore();
      return;
    }
  }
  event->accept();
}

void LoginDialog::on_login_clicked()
{
  const QString userName = m_ui->userName->text().trimmed();
  const QString password = m_ui->password->text().trimmed();
  if (userName.isEmpty()) {
    QMessageBox::information(this, QStringLiteral("提示"), QStringLiteral("请输入用户名！"),
                             QMessageBox::Ok);
    return;
  }
  if (password.isEmpty()) {
    QMessageBox::information(this, QStringLiteral("提示"), QStringLiteral("请输入密码！"),
                             QMessageBox::Ok);
    return;
  }
  // This build has no connection to the web service, so every login ends as an unreachable
  // service would: the user is pointed at the offline mode.
  setInputsEnabled(false);
  m_ui->state->start();
  showConnectionFailed();
}

void LoginDialog::on_offLine_clicked()
{
  accept();
}

void LoginDialog::on_pushButton_clicked()
{
  close();
}

void LoginDialog::on_saveString_toggled(bool checked)
{
  writeFlag("saveString", checked);
}

void LoginDialog::on_autoLogin_toggled(bool checked)
{
  writeFlag("autoLogin", checked);
}
