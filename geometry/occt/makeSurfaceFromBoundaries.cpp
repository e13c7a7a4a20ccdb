/*
 * Spans a surface between boundary rows. All rows are checked first, then turned into curves,
 * either directly or through the caller's cache, and the number of rows picks the kernel's filling
 * method: four go through bounds into a constrained filling, two are joined directly as curves.
 */
#include "geometry/occt/makeSurfaceFromBoundaries.h"

#include "geometry/occt/BoundaryCurveCache.h"
#include "geometry/occt/makeBSplineCurve.h"

#include <GeomAdaptor_Curve.hxx>
#include <GeomFill_BSplineCurves.hxx>
#include <GeomFill_ConstrainedFilling.hxx>
#include <GeomFill_SimpleBound.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Surface.hxx>

#include <algorithm>

namespace geometry {
namespace {

// Matches the minimum in `makeBSplineCurve`, which gives a null curve below it. Lowering it only
// here would let null curves reach the kernel.
constexpr std::size_t minBoundaryPoints = 3;
constexpr double boundTolerance3d = 1e-6;
constexpr double boundToleranceAngular = 1e-12;
constexpr int fillingMaxDegree = 5;
constexpr int fillingMaxSegments = 2;

opencascade::handle<Geom_BSplineCurve> boundaryCurve(const osg::Vec3dArray* row,
                                                     BoundaryCurveCache* cache)
{
  return cache ? cache->curve(row) : makeBSplineCurve(row);
}

opencascade::handle<GeomFill_Boundary> simpleBound(const osg::Vec3dArray* row,
                                                   BoundaryCurveCache* cache)
{
  // GeomAdaptor_HCurve is gone since OCCT 7.6: the adaptor itself is now reference-counted.
  opencascade::handle<GeomAdaptor_Curve> adaptor = new GeomAdaptor_Curve(boundaryCurve(row, cache));
  // The bound holds the adaptor by handle, and the adaptor holds the curve, so both live as long
  // as the filling needs them.
  return new GeomFill_SimpleBound(adaptor, boundTolerance3d, boundToleranceAngular);
}

} // namespace

opencascade::handle<Geom_Surface> makeSurfaceFromBoundaries(const BoundaryList& boundaries,
                                                            BoundaryCurveCache* cache)
{
  // One bad row rejects the whole list. An empty list passes this test, but matches neither count
  // below and still gives a null handle.
  const bool rowsUsable =
    std::all_of(boundaries.begin(), boundaries.end(), [](const osg::ref_ptr<osg::Vec3dArray>& row) {
      return row && row->size() >= minBoundaryPoints;
    });
  if (!rowsUsable)
    return nullptr;

  if (boundaries.size() == 4) {
    GeomFill_ConstrainedFilling filling(fillingMaxDegree, fillingMaxSegments);
    // The bounds go in as consecutive sides of a loop, so the rows must not be reordered: 0 and 2
    // lie opposite each other, as do 1 and 3.
    filling.Init(simpleBound(boundaries[0].get(), cache), simpleBound(boundaries[1].get(), cache),
                 simpleBound(boundaries[2].get(), cache), simpleBound(boundaries[3].get(), cache));
    return opencascade::handle<Geom_Surface>(filling.Surface());
  }
  if (boundaries.size() == 2) {
    GeomFill_BSplineCurves filling(boundaryCurve(boundaries[0].get(), cache),
                                   boundaryCurve(boundaries[1].get(), cache),
                                   GeomFill_StretchStyle);
    return opencascade::handle<Geom_Surface>(filling.Surface());
  }
  return nullptr;
}

} // namespace geometry
