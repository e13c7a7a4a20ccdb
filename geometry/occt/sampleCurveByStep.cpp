#include "geometry/occt/sampleCurveByStep.h"

#include "geometry/occt/curveParameterRange.h"
#include "geometry/occt/sampleCurve.h"

#include <GeomAdaptor_Curve.hxx>
#include <Geom_Curve.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <limits>

namespace geometry {
namespace {

// GCC 12.2 at -O2 vectorises a double-to-float-to-double round trip of neighbouring coordinates
// into a plain copy, so the rounding is lost; volatile floats keep it.
osg::Vec3d roundedToSingle(const gp_Pnt& p)
{
  const volatile float x = static_cast<float>(p.X());
  const volatile float y = static_cast<float>(p.Y());
  const volatile float z = static_cast<float>(p.Z());
  return osg::Vec3d(x, y, z);
}

} // namespace

osg::ref_ptr<osg::Vec3dArray> sampleCurveByStep(const opencascade::handle<Geom_Curve>& curve)
{
  return sampleCurveByStep(curve, 0, std::numeric_limits<long long>::max());
}

osg::ref_ptr<osg::Vec3dArray> sampleCurveByStep(const opencascade::handle<Geom_Curve>& curve,
                                                long long first, long long last)
{
  if (curve.IsNull())
    return nullptr;
  const CurveParameterRange range = curveParameterRange(curve);
  // Some twenty samples fall in each span of a gum curve: the adaptor keeps the polynomial of the
  // current span instead of locating and rebuilding it for every point.
  const GeomAdaptor_Curve adaptor(curve);
  auto samples = osg::ref_ptr<osg::Vec3dArray>(new osg::Vec3dArray);
  first = std::max(first, 0LL);
  // A gum border curve has some 17000 samples: growing the array step by step cost more than
  // evaluating the curve. The loop below still decides the count.
  if (range.last >= range.first) {
    const auto count = static_cast<long long>((range.last - range.first) / curveSampleStep) + 2;
    samples->reserve(static_cast<std::size_t>(std::max(std::min(count, last) - first + 1, 0LL)));
  }
  for (long long k = first; k <= last && range.first + k * curveSampleStep <= range.last; ++k) {
    samples->push_back(roundedToSingle(adaptor.Value(range.first + k * curveSampleStep)));
  }
  return samples;
}

} // namespace geometry
