/*
 * Divides a running sum by the total: counts {2, 6, 2} give {0, 0.2, 0.8, 1}, and {0, 0} gives {0,
 * 0.5, 1}.
 */
#include "stages/stageFractions.h"

#include <cmath>
#include <numeric>

namespace stages {

QVector<double> stageFractions(const QVector<double>& stepCounts)
{
  const int n = stepCounts.size();
  const double total = std::accumulate(stepCounts.begin(), stepCounts.end(), 0.0);
  const bool byCounts = total > 0.0 && std::isfinite(total);
  QVector<double> fractions{ 0.0 };
  double sum = 0.0;
  for (int j = 0; j < n; ++j) {
    sum += stepCounts.at(j);
    // Writing the last share as 1.0 keeps rounding out of it.
    fractions.append(j + 1 == n ? 1.0 : byCounts ? sum / total : double(j + 1) / n);
  }
  return fractions;
}

} // namespace stages
