/*
 * Turns a play position into a count of passed steps, then walks the stage boundaries to number
 * and colour one dot per passed step and to find the current stage.
 */
#include "stages/stepDots.h"

#include <algorithm>

namespace stages {
namespace {

// The stage (j) whose end lies at step `step`, or -1.
int boundaryIndex(const QVector<int>& boundaries, int step, int from)
{
  for (int j = from; j < boundaries.size(); ++j) {
    if (boundaries.at(j) == step)
      return j;
  }
  return -1;
}

} // namespace

StepDotStates stepDotStates(int position, int maximum, const QVector<int>& boundaries)
{
  StepDotStates states;
  const int total = boundaries.isEmpty() ? 0 : boundaries.last();
  if (total <= 0 || maximum <= 0)
    return states;
  const int dotCount = total - 1;
  states.dots.resize(dotCount);
  // The slider may be shorter in ms than there are steps: then whole-ms steps would be 0.
  const int stepLength = maximum / total;
  // With 5 steps on 3 ms, position 2 gives 10 / 3 = 3; the wider type keeps the product from
  // overflowing.
  const long long passed =
    stepLength > 0 ? position / stepLength : static_cast<long long>(position) * total / maximum;
  const int n = static_cast<int>(std::clamp<long long>(passed, 0, total));
  const int stages = boundaries.size() - 1;

  if (n > 0 && n <= dotCount) {
    bool second = false;
    // With boundaries {0, 3, 5} and n = 3, ball 3 already takes the second colour and the stage
    // becomes 2.
    for (int i = 1; i <= n; ++i) {
      const int j = boundaryIndex(boundaries, i, 1);
      if (j >= 1) {
        states.stage = std::max(states.stage, j + 1);
        second = j % 2 == 1;
      }
      states.dots[i - 1] = { QString::number(i), second };
    }
  } else if (n > dotCount) {
    bool second = false;
    // The look-up lags one step here, so for {0, 3, 5} ball 3 keeps the first colour and ball 4
    // starts the second.
    for (int k = 0; k < dotCount; ++k) {
      const int j = boundaryIndex(boundaries, k, 0);
      if (j >= 0)
        second = j % 2 == 1;
      states.dots[k] = { QString::number(k + 1), second };
    }
    states.stage = stages;
  }
  return states;
}

} // namespace stages
