#include "geometry/occt/makeSurfaceFromBoundaries.h"

#include "geometry/occt/makeBSplineCurve.h"

#include <GeomAdaptor_Curve.hxx>
#include <GeomFill_BSplineCurves.hxx>
#include <GeomFill_ConstrainedFilling.hxx>
#include <GeomFill_SimpleBound.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Surface.hxx>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace geometry {
namespace {

constexpr std::size_t minBoundaryPoints = 3;
constexpr double boundTolerance3d = 1e-6;
constexpr double boundToleranceAngular = 1e-12;
constexpr int fillingMaxDegree = 5;
constexpr int fillingMaxSegments = 2;
// Rows this long are worth remembering: interpolating them is most of a piece's surface cost.
constexpr std::size_t minRememberedRowPoints = 32;
// Curves remembered per generation; the older generation is dropped when a new one fills up, so
// that what the last update used stays while the memory stays bounded.
constexpr std::size_t rememberedCurvesPerGeneration = 128;

using RowPoints = std::vector<osg::Vec3d>;
using CurveHandle = opencascade::handle<Geom_BSplineCurve>;

// The interpolating curve of a boundary row. The gum updater spans its pieces with many rows that
// did not change since the previous update (the base segments and cap curves follow fixed curves)
// or that serve two pieces (a border segment bounds a side piece and the top piece), and
// interpolating long rows is most of a piece's surface cost. Interpolation is deterministic, so
// the curve of a row seen before, point for point, is the curve interpolating it again would
// give. The caller gets a copy of its own: the fillings may rework the curves they are given.
CurveHandle boundaryCurve(const osg::Vec3dArray* row)
{
  if (!row || row->size() < minRememberedRowPoints)
    return makeBSplineCurve(row);

  static std::mutex curvesMutex;
  static std::map<RowPoints, CurveHandle> current;
  static std::map<RowPoints, CurveHandle> previous;
  const auto remember = [](RowPoints&& points, const CurveHandle& curve) {
    if (current.size() >= rememberedCurvesPerGeneration) {
      previous = std::move(current);
      current.clear();
    }
    current.emplace(std::move(points), curve);
  };
  const auto ownCopy = [](const CurveHandle& curve) {
    return curve.IsNull() ? curve : CurveHandle::DownCast(curve->Copy());
  };

  RowPoints points(row->begin(), row->end());
  {
    const std::lock_guard<std::mutex> lock(curvesMutex);
    const auto recent = current.find(points);
    if (recent != current.end())
      return ownCopy(recent->second);
    const auto older = previous.find(points);
    if (older != previous.end()) {
      const CurveHandle found = older->second;
      remember(std::move(points), found);
      return ownCopy(found);
    }
  }
  const CurveHandle made = makeBSplineCurve(row);
  const std::lock_guard<std::mutex> lock(curvesMutex);
  remember(std::move(points), made);
  return ownCopy(made);
}

opencascade::handle<GeomFill_Boundary> simpleBound(const osg::Vec3dArray* row)
{
  // GeomAdaptor_HCurve is gone since OCCT 7.6: the adaptor itself is now reference-counted.
  opencascade::handle<GeomAdaptor_Curve> adaptor = new GeomAdaptor_Curve(boundaryCurve(row));
  return new GeomFill_SimpleBound(adaptor, boundTolerance3d, boundToleranceAngular);
}

} // namespace

opencascade::handle<Geom_Surface> makeSurfaceFromBoundaries(const BoundaryList& boundaries)
{
  const bool rowsUsable =
    std::all_of(boundaries.begin(), boundaries.end(), [](const osg::ref_ptr<osg::Vec3dArray>& row) {
      return row && row->size() >= minBoundaryPoints;
    });
  if (!rowsUsable)
    return nullptr;

  if (boundaries.size() == 4) {
    GeomFill_ConstrainedFilling filling(fillingMaxDegree, fillingMaxSegments);
    filling.Init(simpleBound(boundaries[0].get()), simpleBound(boundaries[1].get()),
                 simpleBound(boundaries[2].get()), simpleBound(boundaries[3].get()));
    return opencascade::handle<Geom_Surface>(filling.Surface());
  }
  if (boundaries.size() == 2) {
    GeomFill_BSplineCurves filling(boundaryCurve(boundaries[0].get()),
                                   boundaryCurve(boundaries[1].get()), GeomFill_StretchStyle);
    return opencascade::handle<Geom_Surface>(filling.Surface());
  }
  return nullptr;
}

} // namespace geometry
