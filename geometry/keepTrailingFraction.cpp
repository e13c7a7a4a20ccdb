#include "geometry/keepTrailingFraction.h"

#include "geometry/trimmedPointCount.h"

namespace geometry {

osg::ref_ptr<osg::Vec3dArray> keepTrailingFraction(const osg::Vec3dArray* points, double fraction,
                                                   int step)
{
  auto kept = osg::ref_ptr<osg::Vec3dArray>(new osg::Vec3dArray);
  if (!points)
    return kept;
  const std::size_t stride = step < 1 ? 1 : static_cast<std::size_t>(step);
  for (std::size_t k = trimmedPointCount(points->size(), fraction); k < points->size();
       k += stride) {
    if ((*points)[k] != osg::Vec3d())
      kept->push_back((*points)[k]);
  }
  // A fraction of 0 keeps the whole row, so only a shrinking repeat may run again.
  if (kept->size() > maxKeptPoints && kept->size() < points->size())
    return keepTrailingFraction(kept.get(), fraction, 1);
  return kept;
}

} // namespace geometry
