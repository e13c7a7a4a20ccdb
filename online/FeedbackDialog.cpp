/*
 * Drives a dialog with two pages, one for user feedback and one for a crash report. Either way the
 * script's address is first looked up by keyword through ConnectServer, then a form built from the
 * host description and the page's widgets is posted to it, and the page shows the outcome. Both
 * steps wait in local event loops, so the window keeps reacting meanwhile; m_waiting makes
 * closeEvent refuse to close and on_submit_clicked ignore a second press. The system info source
 * has to be set before sending for its fields to be included.
 */
#include "online/FeedbackDialog.h"

#include "online/ConnectServer.h"
#include "online/RecoverableCase.h"
#include "online/machineId.h"
#include "online/serviceForm.h"
#include "online/webService.h"

#include "ui_FeedbackDialog.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QPointer>

namespace {

// These are indexes into stackedWidget, so they must follow the order of its pages in the form.
enum Page
{
  crashPage = 0,
  feedbackPage = 1,
};

// Shown for any failed attempt on either page, also when the server answered but not with
// "Success".
const QString networkFailure = QStringLiteral("网络连接失败，请稍候重试。");

} // namespace

FeedbackDialog::FeedbackDialog(bool feedbackMode, QWidget* parent)
  : QDialog(parent)
  , m_ui(std::make_unique<Ui::FeedbackDialog>())
  , m_manager(new QNetworkAccessManager(this))
{
  m_ui->setupUi(this);
  m_ui->stackedWidget->setCurrentIndex(feedbackMode ? feedbackPage : crashPage);
  if (feedbackMode) {
    setWindowTitle(QStringLiteral("欢迎提交反馈信息"));
    // Nothing has been sent yet; showFeedbackPosting brings the label and the bar back.
    m_ui->submitInfo->hide();
    m_ui->submitProgress->hide();
  } else {
    m_crashMode = true;
    setWindowTitle(QStringLiteral("软件运行异常，即将关闭"));
  }
}

// Defined here because the header only declares Ui::FeedbackDialog, and the unique_ptr needs the
// complete type to delete it.
FeedbackDialog::~FeedbackDialog() = default;

void FeedbackDialog::setSystemInfoSource(SystemInfoSource source)
{
  m_systemInfo = std::move(source);
}

QWidget* FeedbackDialog::messageParent()
{
  return parentWidget() ? parentWidget() : this;
}

void FeedbackDialog::on_submit_clicked()
{
  // The script is looked up before the input is examined, so without a network the user hears
  // only about the network.
  if (m_waiting)
    return; // a press while the last one still waits
  // The dialog can be deleted while the local loop runs; self is null then, and no member may be
  // touched.
  QPointer<FeedbackDialog> self(this);
  m_waiting = true;
  // The request is a child of the dialog, so deleting the dialog deletes the request too, which
  // ends the wait with an empty answer.
  const QString address =
    online::waitForAnswer(new ConnectServer(QStringLiteral("FEEDBACK"), this));
  if (!self)
    return;
  m_waiting = false;
  if (address.isEmpty()) {
    showFeedbackFailed();
    return;
  }
  if (!m_ui->bug->isChecked() && !m_ui->advice->isChecked()) {
    QMessageBox::information(messageParent(), QStringLiteral("提示"),
                             QStringLiteral("请选择反馈类型！"), QMessageBox::Ok);
    return;
  }
  // Only a completely empty text is turned away; spaces or line breaks alone pass.
  if (m_ui->maintext->toPlainText().isEmpty()) {
    QMessageBox::information(messageParent(), QStringLiteral("提示"),
                             QStringLiteral("请输入反馈信息！"), QMessageBox::Ok);
    return;
  }
  showFeedbackPosting();
  // The form is built before the wait begins, so typing during the post does not change what is
  // sent.
  const bool sent = post(address, feedbackForm());
  if (!self)
    return;
  if (sent)
    showFeedbackSent();
  else
    showFeedbackFailed();
}

QByteArray FeedbackDialog::feedbackForm() const
{
  // The source's fields go in first, so a field of the same name set below replaces it. The map
  // sorts by key, which makes the order of the inserts irrelevant.
  QMap<QString, QString> fields = m_systemInfo ? m_systemInfo() : QMap<QString, QString>();
  fields.insert(QStringLiteral("machineid"), online::machineId());
  // With "bug" unchecked this is "advice"; on_submit_clicked has made sure that one of them is
  // checked.
  fields.insert(QStringLiteral("feedbacktype"),
                m_ui->bug->isChecked() ? QStringLiteral("bug") : QStringLiteral("advice"));
  fields.insert(QStringLiteral("maintext"), m_ui->maintext->toPlainText());
  fields.insert(QStringLiteral("phone"), m_ui->phone->text());
  fields.insert(QStringLiteral("email"), m_ui->email->text());
  fields.insert(QStringLiteral("qq"), m_ui->qq->text());
  return online::encodeServiceForm(fields);
}

bool FeedbackDialog::post(const QString& address, const QByteArray& body)
{
  QNetworkReply* reply = m_manager->post(online::formRequest(QUrl(address)), body);
  online::boundReply(reply, online::answerBounds());
  QPointer<QNetworkReply> guard(reply);
  m_waiting = true;
  QEventLoop loop;
  connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
  loop.exec();
  m_waiting = false;
  if (!guard)
    return false;
  // Deletion waits for the event loop, so the reply can still be read below.
  reply->deleteLater();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // The text must match exactly, including case: "Success" followed by a line feed counts as a
  // failure.
  return reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299 &&
         online::replyText(reply->readAll()) == QLatin1String("Success");
}

void FeedbackDialog::showFeedbackPosting()
{
  // A failed attempt left its own text and an empty bar behind.
  m_ui->submitInfo->setText(QStringLiteral("正在提交反馈信息"));
  // A range of 0 to 0 makes the bar show a busy animation, as no progress figure is known.
  m_ui->submitProgress->setRange(0, 0);
  m_ui->submitInfo->show();
  m_ui->submitProgress->show();
}

void FeedbackDialog::showFeedbackSent()
{
  m_ui->submitInfo->setText(QStringLiteral("反馈信息提交成功"));
  // One step out of one fills the bar and ends the busy animation.
  m_ui->submitProgress->setRange(0, 1);
  m_ui->submitProgress->setValue(1);
  for (QWidget* input : std::initializer_list<QWidget*>{ m_ui->submit, m_ui->feedbacktype,
                                                         m_ui->maintextedit, m_ui->contract })
    input->setEnabled(false);
}

void FeedbackDialog::showFeedbackFailed()
{
  // The label and bar are set before the message box opens, because the box blocks until it is
  // dismissed.
  m_ui->submitInfo->setText(QStringLiteral("反馈信息提交失败"));
  m_ui->submitProgress->setRange(0, 1);
  m_ui->submitProgress->setValue(0);
  QMessageBox::information(messageParent(), QStringLiteral("提示"), networkFailure,
                           QMessageBox::Ok);
}

void FeedbackDialog::closeEvent(QCloseEvent* event)
{
  if (m_waiting) {
    QMessageBox::information(messageParent(), QStringLiteral("提示"),
                             QStringLiteral("请等待信息发送完毕"), QMessageBox::Ok);
    event->ignore();
    return;
  }
  // The question comes up only after a crash report was posted, whether or not it got through. No
  // is the default button, so pressing Enter keeps the window open.
  if (m_crashMode && m_posted &&
      QMessageBox::question(messageParent(), QStringLiteral("警告"),
                            QStringLiteral("关闭此窗口需要手动启动软件,是否关闭?"),
                            QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No) != QMessageBox::Yes) {
    event->ignore();
    return;
  }
  event->accept();
}

void FeedbackDialog::setRestarter(Restarter restarter)
{
  m_restarter = std::move(restarter);
}

void FeedbackDialog::sendCrashReport(const QString& errorCode, const QString& errorAddress,
                                     const QPixmap& screenshot, RecoverableCase* openCase)
{
  // crashReportForm reads both texts back from these widgets, so they must be filled before the
  // post.
  m_ui->errorCode->setText(errorCode);
  m_ui->errorAddress->setText(errorAddress);
  m_ui->screenshot->setIcon(QIcon(screenshot));
  // Kept as a plain pointer that on_restart_clicked uses later, so the case must still exist when
  // the user presses restart.
  m_openCase = openCase;
  if (!m_openCase || !m_openCase->isModified())
    m_ui->recover->hide();
  // Enter restarts; Tab reaches the recovery option.
  m_ui->restart->setFocus();

  QPointer<FeedbackDialog> self(this);
  m_waiting = true;
  const QString address =
    online::waitForAnswer(new ConnectServer(QStringLiteral("CRASH_REPORT"), this));
  if (!self)
    return;
  m_waiting = false;
  if (address.isEmpty()) {
    showCrashReportFailed();
    return;
  }
  // Set before the post, so it holds however the exchange ends; after a failed look-up it stays
  // false and closing asks nothing.
  m_posted = true;
  const bool sent = post(address, crashReportForm());
  if (!self)
    return;
  // A reply other than "Success" would otherwise leave the bar busy for good: it failed too.
  if (sent)
    showCrashReportSent();
  else
    showCrashReportFailed();
}

QByteArray FeedbackDialog::crashReportForm() const
{
  QMap<QString, QString> fields = m_systemInfo ? m_systemInfo() : QMap<QString, QString>();
  fields.insert(QStringLiteral("machineid"), online::machineId());
  fields.insert(QStringLiteral("errorcode"), m_ui->errorCode->text());
  fields.insert(QStringLiteral("erroraddress"), m_ui->errorAddress->text());
  return online::encodeServiceForm(fields);
}

void FeedbackDialog::showCrashReportSent()
{
  m_ui->sendInfo->setText(QStringLiteral("错误报告发送成功"));
  m_ui->sendProgress->setRange(0, 1);
  m_ui->sendProgress->setValue(1);
}

void FeedbackDialog::showCrashReportFailed()
{
  m_ui->sendInfo->setText(QStringLiteral("错误报告发送失败"));
  m_ui->sendProgress->setRange(0, 1);
  m_ui->sendProgress->setValue(0);
  QMessageBox::information(messageParent(), QStringLiteral("提示"), networkFailure,
                           QMessageBox::Ok);
}

void FeedbackDialog::on_restart_clicked()
{
  // isHidden tells whether sendCrashReport took the option away, so a check mark on a hidden
  // option does not count.
  if (!m_ui->recover->isHidden() && m_ui->recover->isChecked() && m_openCase) {
    // The case window saves the copy and, once it is written, starts the program on it.
    m_openCase->saveRecoveryCopy();
    return;
  }
  // quit only tells the event loop to end and then returns, so the restarter still runs. It gets
  // an empty argument list, as there is no recovery copy to open.
  QCoreApplication::quit();
  if (m_restarter)
    m_restarter({});
}
