#include "sampleMarginLoop.h"

#include "CrownShape.h"

#include <algorithm>
#include <cmath>

namespace dentition {
namespace {

constexpr double marginAboveCervixMm = 0.5;
// Healthy gum fills the embrasure under the contact of two teeth. A papilla ending lower leaves
// the space between the crowns open, and the far side of the gum shows through it.
constexpr double papillaBelowContactMm = 0.3;
// The margin stays near the cervical line along the facial and lingual faces and rises steeply
// into the papillae: height fraction sin(phi)^(2 * scallopPower).
constexpr double scallopPower = 3.0;

} // namespace

std::vector<osg::Vec3d> sampleMarginLoop(const CrownShape& shape, int count, double nextSide)
{
  std::vector<osg::Vec3d> loop;
  if (count < 4)
    return loop;
  const double side = nextSide > 0.0 ? 1.0 : -1.0;
  const double rise =
    std::max(shape.contactHeight() - papillaBelowContactMm - marginAboveCervixMm, 0.0);
  loop.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    const double phi = 2.0 * M_PI * k / count;
    const double s = std::sin(phi);
    const double y = marginAboveCervixMm + rise * std::pow(s * s, scallopPower);
    loop.push_back(shape.wallPoint(y, side * s, std::cos(phi)));
  }
  return loop;
}

} // namespace dentition
