#pragma once

#include "scene/DisplayTools.h"

#include <QMetaObject>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <memory>
#include <vector>

class OSGAnimationModel;
class QLabel;
class QMenu;

namespace Ui {
class AnimationWidget;
}

// The player bar under the 3D view: start, play/pause and end buttons, a speed menu with three
// play lengths and a slider over the play position in milliseconds, with a dot per aligner step
// that turns into a numbered ball, coloured by stage, once the step is played. Unbound (no
// animation model) and hidden until the main window enters animation mode.
class AnimationWidget : public QWidget
{
  Q_OBJECT

public:
  explicit AnimationWidget(QWidget* parent = nullptr);
  ~AnimationWidget() override;

  // Binds the bar to a loaded animation model: step dots, the middle speed, the model's reports.
  void setAnimationModel(OSGAnimationModel* model);
  // Unbinds and resets: paused, at 0, no dots.
  void clearAnimation();
  // Plays or pauses, the play button following.
  void setPlaying(bool playing);
  // The gum following the teeth on or off; back to the start, where teeth and gum agree.
  void setGumSurfaceVisible(bool visible);
  // Checks the speed action whose text is `text` ("慢速", "中速", "快速") and unchecks the
  // others; an unknown text unchecks all three.
  void setSpeedText(const QString& text);
  // Brings the step dots and the highlighted stage in line with play position `pos` (ms).
  void updateStepDots(int pos);
  // Makes a dot a ball numbered `text` (green, or blue with `secondColour`), or plain (empty).
  void setDotState(QLabel* dot, const QString& text, bool secondColour);

  QMenu* speedMenu() const { return m_speedMenu; }
  const std::vector<QLabel*>& stepDots() const { return m_stepDots; }
  int totalSteps() const { return m_totalSteps; }

signals:
  // Asks the main window to switch an overlay of the view off before playing or seeking.
  void clearDisplayTools(DisplayTools tool);

public slots:
  void on_play_clicked(bool checked);
  void on_home_clicked();
  void on_end_clicked();
  void slowtime();
  void middletime();
  void fasttime();
  // Progress of the playing animation (seconds since its start).
  void updateSliderValue(double time);
  // The user dragged the slider to `pos` ms.
  void updateAnimation(int pos);
  // The animation ran to its end.
  void updatePlayerIcon();
  // The user clicked step dot `step` (1-based): the animation pauses at the end of that step.
  void goToStep(int step);

protected:
  // A press on a step dot goes to its step.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void setPlayIcon(bool playing);
  void clearOverlays();
  void changeSpeed(int seconds, const QString& text);

  std::unique_ptr<Ui::AnimationWidget> m_ui;
  QPointer<QObject> m_managerObject;
  OSGAnimationModel* m_animationModel = nullptr;
  std::vector<QLabel*> m_stepDots;
  QMenu* m_speedMenu = nullptr;
  QVector<int> m_stepBoundaries;
  int m_totalSteps = 0;
  int m_shownStage = 0;
  std::vector<QMetaObject::Connection> m_connections;
};
