#pragma once

#include <QVector>

namespace stages {

// Where the stages meet along the treatment, as shares of the whole, from the step counts of
// the stages in stage order: 0, then for each stage the sum of the counts up to and including
// it over the sum of all, so the last share is 1. The animation times its keyframes and the
// print export places its stage boundaries by these shares. A total that is not positive (no
// stage has a step, as in a case without movement) shares the treatment evenly among the
// stages instead of dividing by it. No counts give {0}.
QVector<double> stageFractions(const QVector<double>& stepCounts);

} // namespace stages
