/*
 * Hands out interpolated curves and reuses those of rows met before. `curve` hashes the row, looks
 * in the current generation, then in the previous one, and interpolates only when both miss;
 * `remember` is where entries go in and generations change over. `find` and `remember` take no
 * lock themselves, so `m_mutex` must be held around them. The interpolation runs outside the lock,
 * so other threads need not wait for it.
 */
#include "geometry/occt/BoundaryCurveCache.h"

#include "geometry/occt/makeBSplineCurve.h"

#include <Geom_BSplineCurve.hxx>

#include <algorithm>
#include <functional>

namespace geometry {
namespace {

// Rows this long are worth remembering: interpolating them is most of a piece's surface cost.
constexpr std::size_t minRememberedRowPoints = 32;
constexpr std::size_t curvesPerGeneration = 128;

// Mixes in the coordinates one after another, so their order counts. Different rows may still
// share a hash, which `find` settles by comparing the points.
std::size_t rowHash(const osg::Vec3dArray& row)
{
  const std::hash<double> hashOf;
  std::size_t hash = row.size();
  for (const osg::Vec3d& point : row) {
    for (int i = 0; i < 3; ++i)
      hash ^= hashOf(point[i]) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
  }
  return hash;
}

// A null curve is passed through, since there is no object to call `Copy` on.
opencascade::handle<Geom_BSplineCurve> ownCopy(const opencascade::handle<Geom_BSplineCurve>& curve)
{
  return curve.IsNull() ? curve : opencascade::handle<Geom_BSplineCurve>::DownCast(curve->Copy());
}

} // namespace

// The result points into the map, so it is good only until that generation is changed or the lock
// is released.
const BoundaryCurveCache::Entry* BoundaryCurveCache::find(const Generation& generation,
                                                          std::size_t hash,
                                                          const osg::Vec3dArray& row)
{
  const auto [first, last] = generation.equal_range(hash);
  for (auto entry = first; entry != last; ++entry) {
    const std::vector<osg::Vec3d>& points = *entry->second.points;
    if (std::equal(points.begin(), points.end(), row.begin(), row.end()))
      return &entry->second;
  }
  return nullptr;
}

BoundaryCurveCache::BoundaryCurveCache() = default;

BoundaryCurveCache::~BoundaryCurveCache() = default;

opencascade::handle<Geom_BSplineCurve> BoundaryCurveCache::curve(const osg::Vec3dArray* row)
{
  if (!row || row->size() < minRememberedRowPoints)
    return makeBSplineCurve(row);

  const std::size_t hash = rowHash(*row);
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (const Entry* recent = find(m_current, hash, *row))
      return ownCopy(recent->curve);
    if (const Entry* older = find(m_previous, hash, *row)) {
      // Copied before `remember`, which may replace `m_previous` and so destroy the entry `older`
      // points to.
      Entry kept = *older;
      const opencascade::handle<Geom_BSplineCurve> found = kept.curve;
      remember(hash, std::move(kept));
      return ownCopy(found);
    }
  }
  Entry made{ std::make_shared<const std::vector<osg::Vec3d>>(row->asVector()),
              makeBSplineCurve(row) };
  // The caller's copy is taken first, because `made` may be moved into the cache below.
  const opencascade::handle<Geom_BSplineCurve> result = ownCopy(made.curve);
  const std::lock_guard<std::mutex> lock(m_mutex);
  // Another thread may have interpolated the same row meanwhile.
  if (!find(m_current, hash, *row))
    remember(hash, std::move(made));
  return result;
}

void BoundaryCurveCache::remember(std::size_t hash, Entry entry)
{
  // With 128 entries present, the next one pushes them all into `m_previous`, and what that held
  // is dropped. The clear is needed because a moved-from map has no guaranteed content.
  if (m_current.size() >= curvesPerGeneration) {
    m_previous = std::move(m_current);
    m_current.clear();
  }
  m_current.emplace(hash, std::move(entry));
}

} // namespace geometry
