#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace Ui {
class FeedbackDialog;
}

// Sends the user's error report or suggestion, with optional contact details and a description
// of the host, to the web service's feedback script. The form locks once the service has it; a
// failed attempt keeps everything typed for another press.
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

protected:
  void closeEvent(QCloseEvent* event) override;

private slots:
  void on_submit_clicked();

private:
  // The form in ascending key order, as the feedback script reads it.
  QByteArray feedbackForm() const;
  // Posts `body` to `address` and waits for the reply; true when it is exactly "Success".
  bool post(const QString& address, const QByteArray& body);
  void showFeedbackSent();
  void showFeedbackFailed();
  QWidget* messageParent();

  std::unique_ptr<Ui::FeedbackDialog> m_ui;
  QNetworkAccessManager* m_manager = nullptr;
  SystemInfoSource m_systemInfo;
  bool m_waiting = false;
};
