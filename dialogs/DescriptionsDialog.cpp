#include "dialogs/DescriptionsDialog.h"

#include "ui_DescriptionsDialog.h"

#include <QMessageBox>

DescriptionsDialog::DescriptionsDialog(QWidget* parent)
  : QDialog(parent)
  , m_ui(std::make_unique<Ui::DescriptionsDialog>())
{
  m_ui->setupUi(this);
}

DescriptionsDialog::~DescriptionsDialog() = default;

void DescriptionsDialog::setDescriptions(const QString& text)
{
  m_ui->editDes->setPlainText(text);
}

void DescriptionsDialog::on_pushButton_clicked()
{
  const QString text = m_ui->editDes->toPlainText();
  if (text.isEmpty()) {
    QMessageBox::information(nullptr, QStringLiteral("提交失败"),
                             QStringLiteral("未填写内容，请重新填写"), QMessageBox::Ok);
    return;
  }
  emit editFinished(text);
  accept();
}
