#pragma once

#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QPixmap;
class RecoverableCase;

namespace Ui {
class FeedbackDialog;
}

// Sends the user's error report or suggestion, with optional contact details and a description
// of the host, to the web service's feedback script. The form locks once the service has it; a
// failed attempt keeps everything typed for another press.
// In crash mode it sends the crash report instead and offers to restart the program, after
// saving a recovery copy of a modified case when the user asks for it.
class FeedbackDialog : public QDialog
{
  Q_OBJECT

public:
  // The texts sent with every report to describe the host (the nine SystemInfo keys).
  using SystemInfoSource = std::function<QMap<QString, QString>()>;

  // `feedbackMode` shows the feedback form; the crash page is the other.
  FeedbackDialog(bool feedbackMode, QWidget* parent = nullptr);
  ~FeedbackDialog() override;

  void setSystemInfoSource(SystemInfoSource source);

  // Crash mode: the restart, which starts the program again with the arguments given; true when
  // it started. Without one the restart only quits.
  using Restarter = std::function<bool(const QStringList&)>;
  void setRestarter(Restarter restarter);
  // Crash mode: shows the error texts and the screenshot, sends the crash report and returns
  // once the exchange has ended, so the dialog shows its outcome from the start. Recovery is
  // offered only when `openCase` (may be null) holds unsaved changes.
  void sendCrashReport(const QString& errorCode, const QString& errorAddress,
                       const QPixmap& screenshot, RecoverableCase* openCase);

protected:
  void closeEvent(QCloseEvent* event) override;

private slots:
  void on_submit_clicked();
  void on_restart_clicked();

private:
  // The crash report in ascending key order, with the code and address the page shows.
  QByteArray crashReportForm() const;
  void showCrashReportSent();
  void showCrashReportFailed();

  // The form in ascending key order, as the feedback script reads it.
  QByteArray feedbackForm() const;
  // Posts `body` to `address` and waits for the reply; true when it is exactly "Success".
  bool post(const QString& address, const QByteArray& body);
  void showFeedbackPosting();
  void showFeedbackSent();
  void showFeedbackFailed();
  QWidget* messageParent();

  std::unique_ptr<Ui::FeedbackDialog> m_ui;
  QNetworkAccessManager* m_manager = nullptr;
  SystemInfoSource m_systemInfo;
  bool m_waiting = false;

  bool m_crashMode = false;
  // A crash report has been posted: closing then means starting the program by hand.
  bool m_posted = false;
  RecoverableCase* m_openCase = nullptr;
  Restarter m_restarter;
};
