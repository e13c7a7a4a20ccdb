#pragma once

#include <Standard_Handle.hxx>
#include <osg/Array>
#include <osg/Vec3d>

#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class Geom_BSplineCurve;

namespace geometry {

// The interpolating curves (`makeBSplineCurve`) of the long boundary rows its owner spanned
// lately. A gum updater spans its pieces with many rows that did not change since its previous
// update (the base segments and cap curves follow fixed curves) or that serve two pieces (a
// border segment bounds a side piece and the top piece), and interpolating long rows is most of
// a piece's surface cost. Interpolation is deterministic, so the curve of a row seen before,
// point for point, is the curve interpolating it again would give.
//
// Two generations of at most 128 curves each are kept: the older one is dropped when the newer
// one fills up, so that what the last update used stays while the memory stays bounded. Safe to
// use from several threads at once.
class BoundaryCurveCache
{
public:
  BoundaryCurveCache();
  ~BoundaryCurveCache();
  BoundaryCurveCache(const BoundaryCurveCache&) = delete;
  BoundaryCurveCache& operator=(const BoundaryCurveCache&) = delete;

  // The curve interpolating the row, as `makeBSplineCurve` gives it (and throws), as a copy of
  // the caller's own: the fillings may rework the curves they are given. Short rows are
  // interpolated each time.
  opencascade::handle<Geom_BSplineCurve> curve(const osg::Vec3dArray* row);

private:
  // A curve taken again from the older generation joins the newer one; both share its points.
  struct Entry
  {
    std::shared_ptr<const std::vector<osg::Vec3d>> points;
    opencascade::handle<Geom_BSplineCurve> curve;
  };
  // Keyed by the hash of the row's points; the points themselves settle a match.
  using Generation = std::unordered_multimap<std::size_t, Entry>;

  static const Entry* find(const Generation& generation, std::size_t hash,
                           const osg::Vec3dArray& row);
  void remember(std::size_t hash, Entry entry);

  std::mutex m_mutex;
  Generation m_current;
  Generation m_previous;
};

} // namespace geometry
