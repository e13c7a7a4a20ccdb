#include "dialogs/DescriptionsDialog.h"

#include "ui_DescriptionsDialog.h"

#include <QMessageBox>

namespace {

// What a case stores as its opinion until one is written. It names the absence of a text, so it
// is shown as the editor's hint, not as a text the user has to delete first.
const QString unwrittenOpinion = QStringLiteral("（未填写）");

} // namespace

DescriptionsDialog::DescriptionsDialog(QWidget* parent)
  : QDialog(parent)
  , m_ui(std::make_unique<Ui::DescriptionsDialog>())
{
  m_ui->setupUi(this);
  m_ui->editDes->setPlaceholderText(unwrittenOpinion);
}

DescriptionsDialog::~DescriptionsDialog() = default;

void DescriptionsDialog::setDescriptions(const QString& text)
{
  m_ui->editDes->setPlainText(text == unwrittenOpinion ? QString() : text);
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
