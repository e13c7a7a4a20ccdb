/*
 * Converts a row of points into one smooth curve that passes through them all, by way of the
 * kernel's own point array.
 */
#include "geometry/occt/makeBSplineCurve.h"

#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColgp_HArray1OfPnt.hxx>

namespace geometry {
namespace {

constexpr std::size_t minInterpolatedPoints = 3;
constexpr double interpolationTolerance = 1e-6;

} // namespace

opencascade::handle<Geom_BSplineCurve> makeBSplineCurve(const osg::Vec3dArray* points)
{
  if (!points || points->size() < minInterpolatedPoints)
    return nullptr;
  const int count = static_cast<int>(points->size());
  opencascade::handle<TColgp_HArray1OfPnt> poles = new TColgp_HArray1OfPnt(1, count);
  for (int i = 0; i < count; ++i) {
    const osg::Vec3d& p = (*points)[static_cast<std::size_t>(i)];
    // The kernel array was created with bounds 1 to `count`, so point 0 goes to index 1.
    poles->SetValue(i + 1, gp_Pnt(p.x(), p.y(), p.z()));
  }
  GeomAPI_Interpolate interpolate(poles, Standard_False, interpolationTolerance);
  interpolate.Perform();
  // `Curve` throws when the interpolation did not succeed, so no half-built curve is returned.
  return interpolate.Curve();
}

} // namespace geometry
