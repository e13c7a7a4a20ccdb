#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class DescriptionsDialog;
}

// The editor of a case's treatment opinion: a text box and the button "提交". A non-empty text is
// handed out through editFinished and the dialog closes; an empty one is refused with a message.
class DescriptionsDialog : public QDialog
{
  Q_OBJECT

public:
  explicit DescriptionsDialog(QWidget* parent = nullptr);
  ~DescriptionsDialog() override;

  // Shows the stored opinion. It comes from a case file, so it is shown as plain text: markup in
  // it is never interpreted. The text a case holds before an opinion is written, "（未填写）",
  // leaves the editor empty with that text as its hint.
  void setDescriptions(const QString& text);

signals:
  // The edited opinion, untrimmed.
  void editFinished(QString s);

private slots:
  void on_pushButton_clicked();

private:
  std::unique_ptr<Ui::DescriptionsDialog> m_ui;
};
