#pragma once

#include <QObject>

#include <osgAnimation/BasicAnimationManager>

#include <vector>

// Drives the stage animation as the update callback of the animation model: every frame the 3D
// view draws advances the playing animations to the frame's simulation time and reports how
// far they are to the player bar. Runs on the GUI thread inside the viewer's update traversal,
// so its signals reach their receivers there (direct connections).
class AnimationManager
  : public QObject
  , public osgAnimation::BasicAnimationManager
{
  Q_OBJECT

public:
  AnimationManager() = default;

  // The manager step of a frame at `time` (seconds): every playing animation is updated; one
  // still running reports its time since its start, one that ran out leaves the playing list
  // and reports that it finished.
  void update(double time) override;

  // Moves the time of the last update back by `seconds`, so that an animation started next
  // starts that far in the past.
  void shiftTime(double seconds) { _lastUpdate -= seconds; }

  // Plays `animation` as if it had started `seconds` before the next frame. The view draws only
  // while something changes, so the last frame may lie long before the press of the play
  // button: the start is fixed by the next frame's time, not by that of the last one.
  void playFrom(osgAnimation::Animation* animation, double seconds);

signals:
  // Seconds since the playing animation started.
  void updateProgress(double time);
  // An animation ran to its end and left the playing list.
  void animationFinished();

protected:
  ~AnimationManager() override = default;

private:
  struct PendingStart
  {
    osgAnimation::Animation* animation = nullptr;
    double offset = 0.0;
  };
  std::vector<PendingStart> m_pendingStarts;
};
