#pragma once

#include "output/ReportOptions.h"

#include <QDialog>

#include <memory>

class QCheckBox;

namespace Ui {
class PDFDocOptionDialog;
}

// Asks which sections the case report is to contain. Every tick or unticking is written to the
// caller's map at once; the dialog is accepted only through "创建报告" with at least one section.
class PDFDocOptionDialog : public QDialog
{
  Q_OBJECT

public:
  // Enters each section under its check-box text with the box's state; entries the caller's
  // map already holds keep their value. `options` must outlive the dialog.
  explicit PDFDocOptionDialog(ReportOptions* options, QWidget* parent = nullptr);
  ~PDFDocOptionDialog() override;

private slots:
  void on_basicInfo_toggled(bool checked);
  void on_clientPicture_toggled(bool checked);
  void on_modelPicture_toggled(bool checked);
  void on_attachmentTip_toggled(bool checked);
  void on_strippingTip_toggled(bool checked);
  void on_finish_clicked();

private:
  void record(const QCheckBox* box, bool checked);

  std::unique_ptr<Ui::PDFDocOptionDialog> m_ui;
  ReportOptions* m_options = nullptr;
};
