#pragma once

#include "scene/DisplayTools.h"

#include <QWidget>

#include <memory>

class QMenu;

namespace Ui {
class AnimationWidget;
}

// The player bar under the 3D view: start, play/pause and end buttons, a speed menu with three
// play lengths and a slider over the play position in milliseconds. Unbound (no animation model)
// and hidden until the main window enters animation mode.
class AnimationWidget : public QWidget
{
  Q_OBJECT

public:
  explicit AnimationWidget(QWidget* parent = nullptr);
  ~AnimationWidget() override;

  // Checks the speed action whose text is `text` ("慢速", "中速", "快速") and unchecks the
  // others; an unknown text unchecks all three.
  void setSpeedText(const QString& text);
  QMenu* speedMenu() const { return m_speedMenu; }

signals:
  // Asks the main window to switch an overlay of the view off before playing or seeking.
  void clearDisplayTools(DisplayTools tool);

private:
  std::unique_ptr<Ui::AnimationWidget> m_ui;
  QMenu* m_speedMenu = nullptr;
};
