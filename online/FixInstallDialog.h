#pragma once

#include "online/UpdateHooks.h"

#include <QNetworkReply>
#include <QPointer>
#include <QProgressDialog>

class HttpDownLoad;

// Downloads the complete installer, checks its announced length and its signature, starts it and
// ends the program so that it can replace the installation.
class FixInstallDialog : public QProgressDialog
{
  Q_OBJECT

public:
  explicit FixInstallDialog(QWidget* parent = nullptr);

  void setHooks(UpdateHooks hooks);
  // Looks up the installer, measures it and starts its download; returns once the download runs
  // or a failure has been shown. Show the dialog first.
  void downloadFullPackage();

protected:
  void closeEvent(QCloseEvent* event) override;

private slots:
  void downloadUpdateFileSuccess(const QString& updateFileName);
  void downloadUpdateFileFail(QNetworkReply::NetworkError error);
  void ReplyDownloadProgress(qint64 progress, qint64 total);

private:
  // The failed state: says so, drops the bar and offers closing.
  void showFailed();
  void showStartFailure();
  QWidget* messageOwner();
  // Drops the running download and its connections.
  void dropDownload();

  UpdateHooks m_hooks;
  QPointer<HttpDownLoad> m_download;
  qint64 m_expectedSize = 0;
  QString m_installerUrl;
  bool m_failed = false;
  bool m_cancelled = false;
};
