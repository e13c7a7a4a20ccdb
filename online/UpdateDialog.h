#pragma once

#include "online/UpdateHooks.h"
#include "online/updateInstallation.h"
#include "online/updateVersions.h"
#include "online/webService.h"

#include <QDialog>
#include <QNetworkReply>
#include <QPointer>

#include <memory>

class HttpDownLoad;

namespace Ui {
class UpdateDialog;
}

// The pages of the update dialog.
enum UpdatePage
{
  CheckingPage = 0, // checking; also where a failure is shown
  LatestPage = 1,
  NeedUpdatePage = 2,
  ApplyUpdatePage = 3,
  HistoryPage = 4,
};

// The update feature in one dialog: finds out whether the web service offers newer files, shows
// the notes of a new version, downloads, checks and installs the update (through the
// administrator step where the program folder needs it), and shows the history of past updates.
// Each dialog serves one such run and deletes itself when it closes.
class UpdateDialog : public QDialog
{
  Q_OBJECT

public:
  UpdateDialog(int page, QWidget* parent = nullptr);
  ~UpdateDialog() override;

  void setHooks(UpdateHooks hooks);

  // Starts a check; `checkUpdateFinished` follows.
  void checkUpdate();
  // Fills the history page; false when the service gave no history.
  bool showUpdateHistory();
  // Fetches the package, checks its signature and installs it.
  void downloadUpdate();
  // Installs the package at `packagePath`, its signature beside it, then starts the program
  // again.
  void applyUpdate(const QString& packagePath);

  bool fullUpdate() const { return m_fullUpdate; }
  int currentPage() const;

signals:
  // True when an update is available; false when none is or the check failed.
  void checkUpdateFinished(bool u);

protected:
  void closeEvent(QCloseEvent* event) override;

private slots:
  void readServerXml(const QString& serverFileName);
  void ReplyDownloadProgress(qint64 progress, qint64 total);
  void checkUpdateFail(QNetworkReply::NetworkError error);
  void readUpdateLog(const QString& logFileName);
  void downloadUpdateFileSuccess(const QString& updateFileName);
  void on_startUpdate_clicked(bool checked);
  void on_viewHistory_clicked();

private:
  // Looks up `keyword` and asks its script for the address of a file; empty on failure or when
  // the dialog went meanwhile (then `alive` is false).
  QString fileAddress(const QString& keyword, bool* alive);
  // Starts fetching the file of `keyword` under `fileName`, within `bounds`, into `finished`.
  void fetch(const QString& keyword, const QString& fileName, const online::ReplyBounds& bounds,
             void (UpdateDialog::*finished)(const QString&));
  // Releases the manifest's or the notes' download once it was read.
  void releaseTextDownload();
  void compareVersions();
  void showPage(int page);
  static int installedStatus(online::UpdateInstallation installation);
  // The installation cannot go on: "更新文件校验失败" or "更新文件应用失败", then the dialog
  // closes.
  void failInstall(const QString& text);
  // Acts on the exit status of the installation: starts the new program and ends this one, or
  // tells why not.
  void finishInstall(int status);

  std::unique_ptr<Ui::UpdateDialog> m_ui;
  UpdateHooks m_hooks;
  online::VersionList m_localVersions;
  online::VersionList m_serverVersions;
  qint64 m_packageSize = 0;
  QPointer<HttpDownLoad> m_packageDownload;
  QPointer<HttpDownLoad> m_textDownload;
  QString m_packageUrl;
  bool m_fullUpdate = false;
  bool m_failureShown = false;
};
