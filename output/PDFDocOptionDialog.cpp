/*
 * Lets the user choose report sections and answers whether one was chosen. The check-box text is
 * the key throughout: the constructor seeds the caller's map with it, the toggle slots overwrite
 * entries through record, and wants reads them, so a changed label is a changed key.
 */
#include "output/PDFDocOptionDialog.h"

#include "ui_PDFDocOptionDialog.h"

#include <QMessageBox>

#include <algorithm>

namespace report {

// A section that was never entered counts as not wanted.
bool wants(const ReportOptions& options, const QString& key)
{
  const auto it = options.find(key);
  return it != options.end() && it->second;
}

} // namespace report

PDFDocOptionDialog::PDFDocOptionDialog(ReportOptions* options, QWidget* parent)
  : QDialog(parent)
  , m_ui(std::make_unique<Ui::PDFDocOptionDialog>())
  , m_options(options)
{
  // Must come first: it creates the boxes read below and connects the on_..._toggled slots by
  // name.
  m_ui->setupUi(this);
  for (const QCheckBox* box : { m_ui->basicInfo, m_ui->clientPicture, m_ui->modelPicture,
                                m_ui->attachmentTip, m_ui->strippingTip })
    m_options->insert({ box->text(), box->isChecked() });
}

// Defined here, where the Ui class is complete, as unique_ptr needs to delete it.
PDFDocOptionDialog::~PDFDocOptionDialog() = default;

void PDFDocOptionDialog::record(const QCheckBox* box, bool checked)
{
  (*m_options)[box->text()] = checked;
}

void PDFDocOptionDialog::on_basicInfo_toggled(bool checked)
{
  record(m_ui->basicInfo, checked);
}

void PDFDocOptionDialog::on_clientPicture_toggled(bool checked)
{
  record(m_ui->clientPicture, checked);
}

void PDFDocOptionDialog::on_modelPicture_toggled(bool checked)
{
  record(m_ui->modelPicture, checked);
}

void PDFDocOptionDialog::on_attachmentTip_toggled(bool checked)
{
  record(m_ui->attachmentTip, checked);
}

void PDFDocOptionDialog::on_strippingTip_toggled(bool checked)
{
  record(m_ui->strippingTip, checked);
}

void PDFDocOptionDialog::on_finish_clicked()
{
  // Looks at the whole map, including entries the caller put in beforehand.
  const bool any = std::any_of(m_options->begin(), m_options->end(),
                               [](const auto& entry) { return entry.second; });
  if (any) {
    accept();
    return;
  }
  QMessageBox::warning(nullptr, QStringLiteral("警告"), QStringLiteral("请至少选择一项内容"),
                       QMessageBox::Ok);
}
