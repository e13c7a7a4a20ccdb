/*
 * Blocks both ways a user could dismiss the progress box, so that code alone ends it.
 */
#include "stages/StageSwitchProgress.h"

#include <QCloseEvent>

StageSwitchProgress::StageSwitchProgress(QWidget* parent)
  : QProgressDialog(QStringLiteral("正在切换阶段"), QString(), 0, lastStep, parent)
{
  setWindowTitle(QStringLiteral("切换进度"));
  setCancelButton(nullptr);
  setFont(QFont(QStringLiteral("微软雅黑")));
  setWindowModality(Qt::ApplicationModal);
  // Zero replaces Qt's default delay before a progress dialog appears.
  setMinimumDuration(0);
}

void StageSwitchProgress::reject() {}

void StageSwitchProgress::closeEvent(QCloseEvent* event)
{
  event->ignore();
}
