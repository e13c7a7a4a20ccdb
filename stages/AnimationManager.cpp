/*
 * Queues the start offsets of animations and applies them at the next frame, when its time is
 * known. That frame then advances the playing animations, removes those that ran out and emits its
 * signals last.
 */
#include "stages/AnimationManager.h"

void AnimationManager::playFrom(osgAnimation::Animation* animation, double seconds)
{
  m_pendingStarts.push_back({ animation, seconds });
  playAnimation(animation, 1, 1.0F);
}

void AnimationManager::update(double time)
{
  _lastUpdate = time;
  for (const PendingStart& start : m_pendingStarts) {
    // At time 100 with offset 3 the start becomes 97, so this frame already shows second 3. An
    // animation stopped since it was queued is skipped.
    if (isPlaying(start.animation))
      start.animation->setStartTime(time - start.offset);
  }
  // Cleared before any signal goes out, so a start queued by a receiver waits for the next frame.
  m_pendingStarts.clear();

  for (const auto& target : _targets)
    target->reset();

  // Receivers may stop or start animations: report once the playing lists are settled.
  std::vector<double> progress;
  int finishedCount = 0;
  // Higher priorities go first, as targets blend in that order.
  for (auto layer = _animationsPlaying.rbegin(); layer != _animationsPlaying.rend(); ++layer) {
    const int priority = layer->first;
    osgAnimation::AnimationList& list = layer->second;
    std::vector<std::size_t> finished;
    for (std::size_t i = 0; i < list.size(); ++i) {
      osgAnimation::Animation* animation = list[i].get();
      if (animation->update(time, priority))
        progress.push_back(time - animation->getStartTime());
      else
        finished.push_back(i);
    }
    finishedCount += static_cast<int>(finished.size());
    // Erasing from the back keeps the remaining indices valid.
    for (auto index = finished.rbegin(); index != finished.rend(); ++index)
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(*index));
  }
  for (double elapsed : progress)
    emit updateProgress(elapsed);
  for (int i = 0; i < finishedCount; ++i)
    emit animationFinished();
}
