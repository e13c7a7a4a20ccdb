/*
 * Samples a curve at evenly spaced parameters, either by a number of intervals or by a fixed step.
 */
#include "geometry/occt/sampleCurve.h"

#include "geometry/occt/curveParameterRange.h"

#include <Geom_Curve.hxx>
#include <gp_Pnt.hxx>

namespace geometry {

osg::ref_ptr<osg::Vec3Array> sampleCurve(const opencascade::handle<Geom_Curve>& curve, int n)
{
  if (curve.IsNull())
    return nullptr;
  const CurveParameterRange range = curveParameterRange(curve);
  auto samples = osg::ref_ptr<osg::Vec3Array>(new osg::Vec3Array);
  const auto append = [&](double u) {
    const gp_Pnt p = curve->Value(u);
    samples->push_back(osg::Vec3f(p.X(), p.Y(), p.Z()));
  };
  if (n > 0) {
    // `n` counts intervals, so n + 1 points result: range 0 to 1 with n = 4 gives 0, 0.25, 0.5,
    // 0.75 and 1.
    const double step = (range.last - range.first) / n;
    for (int k = 0; k <= n; ++k)
      append(range.first + k * step);
  } else if (n == 0) {
    // Multiplying keeps rounding errors from adding up. The end is sampled only when a step lands
    // on it.
    for (long long k = 0; range.first + k * curveSampleStep <= range.last; ++k)
      append(range.first + k * curveSampleStep);
  }
  return samples;
}

} // namespace geometry
