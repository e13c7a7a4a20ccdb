#pragma once

#include <QProgressDialog>

// The progress dialog of a stage switch ("正在切换阶段", steps 0 to 4). The switch lets pending
// events run between its steps, so the dialog is application-modal and the user cannot
// dismiss it (Esc, the close button): no click can reach the tabs or the window's commands
// before the switch has finished. It goes when it is destroyed.
class StageSwitchProgress : public QProgressDialog
{
  Q_OBJECT

public:
  explicit StageSwitchProgress(QWidget* parent);

  // The last value the switch reaches.
  static constexpr int lastStep = 4;

protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;
};
