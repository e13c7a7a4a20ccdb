#include "geometry/keepLeadingFraction.h"

#include "geometry/trimmedPointCount.h"

namespace geometry {

osg::ref_ptr<osg::Vec3dArray> keepLeadingFraction(const osg::Vec3dArray* points, double fraction,
                                                  int step)
{
  auto kept = osg::ref_ptr<osg::Vec3dArray>(new osg::Vec3dArray);
  if (!points)
    return kept;
  const std::size_t stride = step < 1 ? 1 : static_cast<std::size_t>(step);
  const std::size_t end = trimmedPointCount(points->size(), fraction);
  for (std::size_t k = 0; k < end; k += stride) {
    if ((*points)[k] != osg::Vec3d())
      kept->push_back((*points)[k]);
  }
  // A fraction of 1 keeps the whole row, so only a shrinking repeat may run again.
  if (kept->size() > maxKeptPoints && kept->size() < points->size())
    return keepLeadingFraction(kept.get(), fraction, 1);
  return kept;
}

} // namespace geometry
