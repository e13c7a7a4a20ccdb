#include "sampleMarginLoop.h"

#include "CrownShape.h"

#include <cmath>

namespace dentition {
namespace {

constexpr double marginAboveCervixMm = 0.5;

double interproximalRiseMm(CrownType type)
{
  switch (type) {
    case CrownType::Incisor:
      return 1.5;
    case CrownType::Canine:
    case CrownType::Premolar:
      return 1.0;
    case CrownType::Molar:
      return 0.5;
  }
  return 0.0;
}

} // namespace

std::vector<osg::Vec3d> sampleMarginLoop(const CrownShape& shape, int count, double nextSide)
{
  std::vector<osg::Vec3d> loop;
  if (count < 4)
    return loop;
  const double side = nextSide > 0.0 ? 1.0 : -1.0;
  const double rise = interproximalRiseMm(shape.dimensions().type);
  loop.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    const double phi = 2.0 * M_PI * k / count;
    const double s = std::sin(phi);
    const double y = marginAboveCervixMm + rise * s * s;
    loop.push_back(shape.wallPoint(y, side * s, std::cos(phi)));
  }
  return loop;
}

} // namespace dentition
