#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class SwapModeDialog;
}

// Chooses the 3D view's design mode (0 general, 1 arch curve, 2 attachments). The current mode's
// button is disabled and named at the bottom in the mode's colour; a click on another mode writes
// its number to the target and accepts the dialog.
class SwapModeDialog : public QDialog
{
  Q_OBJECT

public:
  SwapModeDialog(int currentMode, QWidget* parent = nullptr);
  ~SwapModeDialog() override;

  // Where a chosen mode is written; belongs to the caller, who reads it only after an accept.
  void setModeTarget(int* target);

private slots:
  void on_generalMode_clicked();
  void on_curveMode_clicked();
  void on_attachmentMode_clicked();

private:
  void showCurrentMode(int mode);
  void choose(int mode);

  std::unique_ptr<Ui::SwapModeDialog> m_ui;
  int* m_target = nullptr;
};
