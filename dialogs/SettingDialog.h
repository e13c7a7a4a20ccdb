#pragma once

#include "online/UserInfo.h"

#include <QDialog>
#include <QUrl>

#include <functional>
#include <memory>

namespace Ui {
class SettingDialog;
}

// The preferences window "偏好设置": the account (sign out, or sign in through the login dialog),
// the user folder, the attachment insertion point and the two real-time gum options. Every
// control acts at once; there is no OK or Cancel. The dialog writes "userDirPath" and
// "userPickPoint" itself and reports the gum options through realCalSurface. Opening it writes
// nothing.
class SettingDialog : public QDialog
{
  Q_OBJECT

public:
  // `userInfo` is the caller's record of the logged-in user; it must outlive the dialog, which
  // empties it on sign-out and lets the login dialog fill it on sign-in.
  SettingDialog(UserInfo* userInfo, QWidget* parent = nullptr);
  ~SettingDialog() override;

  // Greys out "calDesignSurface" or "calAnimationSurface" (exact name) for the life of the
  // dialog, keeping its tick; any other name does nothing.
  void disableOption(const QString& name);

  // Replaces how 打开文件夹 hands the folder to the desktop (tests pass a recorder).
  void setUrlOpener(std::function<bool(const QUrl&)> opener);

signals:
  // A gum option was ticked or unticked: style 0 the design option, 1 the animation option.
  void realCalSurface(bool f, int style);

private slots:
  void on_calDesignSurface_toggled(bool checked);
  void on_calAnimationSurface_toggled(bool checked);
  void on_signInOut_clicked();
  void on_changeUserDir_clicked();
  void on_openUserDir_clicked();
  void on_usePickPoint_clicked();
  void on_useCenterPoint_clicked();

private:
  void loadSettings();
  void showSignedIn();
  void showSignedOut();

  std::unique_ptr<Ui::SettingDialog> m_ui;
  UserInfo* m_userInfo = nullptr;
  std::function<bool(const QUrl&)> m_urlOpener;
};
