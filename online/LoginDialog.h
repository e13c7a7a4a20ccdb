#pragma once

#include "online/PasswordKeyring.h"
#include "online/UserInfo.h"

#include <QDialog>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPointer>

#include <memory>

class ConnectServer;
class QNetworkAccessManager;

namespace Ui {
class LoginDialog;
}

// The first window the user sees: log in to the web service or work offline. Accepting leaves
// the caller's UserInfo filled after a login and untouched offline; closing rejects. The ticks of
// "记住用户名和密码" and "自动登录系统" and the remembered user name live in the settings, the
// remembered password in the keyring.
class LoginDialog : public QDialog
{
  Q_OBJECT

public:
  // `userInfo` belongs to the caller and must outlive the dialog. Without a `keyring` the
  // desktop's is used.
  explicit LoginDialog(UserInfo* userInfo, QWidget* parent = nullptr,
                       std::unique_ptr<PasswordKeyring> keyring = nullptr);
  ~LoginDialog() override;

  // Keeps the program's start-up argument; "recovery" makes closing ask first, and "update"
  // removes the ".old" files the update left beside the installed files.
  void setArgument(const QString& argument);
  // Starts a login at once when "自动登录系统" is ticked.
  void loginIfAutoLogin();
  // Enables or disables the inputs, "登录系统" and both boxes together; "离线模式" and the close
  // button always stay usable.
  void setInputsEnabled(bool enabled);
  // Ends a login that could not reach the service: inputs back, spinner stopped, a warning.
  void showConnectionFailed();

protected:
  void closeEvent(QCloseEvent* event) override;

private slots:
  void on_login_clicked();
  // The login script's reply: the user's record accepts, "Error" asks again, anything else is a
  // connection failure.
  void getServerInfo(QNetworkReply* reply);
  void on_offLine_clicked();
  void on_pushButton_clicked();
  void on_saveString_toggled(bool checked);
  void on_autoLogin_toggled(bool checked);

private:
  // A modal message box over the dialog, centred on it; returns the button chosen.
  QMessageBox::StandardButton showBox(QMessageBox::Icon icon, const QString& title,
                                      const QString& text, QMessageBox::StandardButtons buttons,
                                      QMessageBox::StandardButton defaultButton =
                                        QMessageBox::NoButton);
  void readRememberedPassword();
  // Ends a login under way without a word: its late steps leave the dialog alone.
  void abandonLogin();
  void postLogin(const QString& scriptAddress);
  void rememberCredentials();

  std::unique_ptr<Ui::LoginDialog> m_ui;
  UserInfo* m_userInfo = nullptr;
  QString m_argument;
  std::unique_ptr<PasswordKeyring> m_keyring;
  QNetworkAccessManager* m_manager = nullptr;
  // The script look-up a login waits for; closing the dialog ends it.
  QPointer<ConnectServer> m_lookup;
  // The login post under way.
  QPointer<QNetworkReply> m_loginReply;
  // Closed while a login was under way: its late steps must not act on the hidden dialog.
  bool m_closed = false;
};
