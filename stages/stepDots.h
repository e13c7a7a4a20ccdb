#pragma once

#include <QString>
#include <QVector>

namespace stages {

// What one step dot of the player bar shows: plain (empty text) or a ball numbered `text` in the
// first (green) or the second (blue) stage colour.
struct StepDot
{
  QString text;
  bool secondColour = false;
};

struct StepDotStates
{
  // One entry per inner step boundary (total steps - 1).
  QVector<StepDot> dots;
  // The stage the position stands in (1-based).
  int stage = 1;
};

// The step dots and stage for play position `position` (ms) on a slider of `maximum` ms, with
// `boundaries` the running step sums (0 first, the total last). Steps already passed become
// balls, coloured by their stage in turn; at the end the ball closing each stage keeps that
// stage's colour. A total of 0 steps gives no dots.
StepDotStates stepDotStates(int position, int maximum, const QVector<int>& boundaries);

} // namespace stages
