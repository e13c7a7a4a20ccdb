#include "archSlots.h"

#include "crownDimensions.h"

#include <cmath>

namespace dentition {
namespace {

constexpr int teethPerQuadrant = 7;
constexpr double contactGapMm = 0.05;
constexpr double upperHalfWidthMm = 24.0;
constexpr double lowerHalfWidthMm = 29.0;
constexpr double lowerDepthMm = 63.0;
constexpr double upperIncisorLineZ = 20.0;
constexpr double lowerIncisorLineZ = 17.0;
// The upper arch is this much wider per side at the first molars.
constexpr double molarOffsetMm = 2.5;
constexpr double integrationStepMm = 5e-3;
constexpr int firstMolarIndex = 5;
constexpr int bisectionSteps = 30;

struct ArchCurve
{
  double z0 = 0.0;
  double depth = 0.0;
  double halfWidth = 0.0;

  double z(double x) const
  {
    const double t = x / halfWidth;
    return z0 - depth * t * t * t;
  }
  double slope(double x) const
  {
    return -3.0 * depth * x * x / (halfWidth * halfWidth * halfWidth);
  }
};

std::vector<ArchSlot> slotsOn(const ArchCurve& curve, bool upper)
{
  std::vector<double> targets;
  double arc = 0.0;
  double previousWidth = 0.0;
  for (int digit = 1; digit <= teethPerQuadrant; ++digit) {
    const double width = crownDimensions(upper, digit)->mesiodistal;
    arc += digit == 1 ? (width + contactGapMm) / 2.0 : (previousWidth + width) / 2.0 + contactGapMm;
    targets.push_back(arc);
    previousWidth = width;
  }

  std::vector<ArchSlot> slots;
  double x = 0.0;
  double length = 0.0;
  for (const double target : targets) {
    // Trapezoidal arc length, walked forward until the target length is passed.
    while (length < target) {
      const double s0 = curve.slope(x), s1 = curve.slope(x + integrationStepMm);
      const double step =
        integrationStepMm * (std::sqrt(1.0 + s0 * s0) + std::sqrt(1.0 + s1 * s1)) / 2.0;
      if (length + step > target) {
        x += integrationStepMm * (target - length) / step;
        length = target;
        break;
      }
      length += step;
      x += integrationStepMm;
    }
    osg::Vec3d tangent(1.0, 0.0, curve.slope(x));
    tangent.normalize();
    slots.push_back({ osg::Vec3d(x, 0.0, curve.z(x)), tangent });
  }
  return slots;
}

} // namespace

std::vector<ArchSlot> archSlots(bool upper)
{
  const ArchCurve lower{ lowerIncisorLineZ, lowerDepthMm, lowerHalfWidthMm };
  if (!upper)
    return slotsOn(lower, false);

  // The upper first molar stands molarOffsetMm buccal of the lower one, so its palatal cusps
  // reach the lower central fossae. A deeper curve turns the molars further in; bisect on it.
  const double goalX = slotsOn(lower, false)[firstMolarIndex].centre.x() + molarOffsetMm;
  double shallow = 5.0, deep = 120.0;
  for (int i = 0; i < bisectionSteps; ++i) {
    const double depth = (shallow + deep) / 2.0;
    const ArchCurve curve{ upperIncisorLineZ, depth, upperHalfWidthMm };
    (slotsOn(curve, true)[firstMolarIndex].centre.x() > goalX ? shallow : deep) = depth;
  }
  return slotsOn(ArchCurve{ upperIncisorLineZ, (shallow + deep) / 2.0, upperHalfWidthMm }, true);
}

} // namespace dentition
