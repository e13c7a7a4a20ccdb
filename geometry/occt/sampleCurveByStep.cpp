#include "geometry/occt/sampleCurveByStep.h"

#include "geometry/occt/curveParameterRange.h"
#include "geometry/occt/sampleCurve.h"

#include <Geom_Curve.hxx>
#include <gp_Pnt.hxx>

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
  if (curve.IsNull())
    return nullptr;
  const CurveParameterRange range = curveParameterRange(curve);
  auto samples = osg::ref_ptr<osg::Vec3dArray>(new osg::Vec3dArray);
  for (long long k = 0; range.first + k * curveSampleStep <= range.last; ++k) {
    samples->push_back(roundedToSingle(curve->Value(range.first + k * curveSampleStep)));
  }
  return samples;
}

} // namespace geometry
