/*
 * Small helpers for creating point rows, reading them with a range check and converting their
 * points to single precision.
 */
#include "geometry/gum/gumRows.h"

#include <stdexcept>

namespace geometry::gumrows {

Vec3dArrayRef newArray()
{
  return Vec3dArrayRef(new osg::Vec3dArray);
}

const osg::Vec3d& at(const osg::Vec3dArray& points, std::size_t index)
{
  // The index is unsigned, so a negative value passed by a caller wraps to a huge one and is
  // caught here too.
  if (index >= points.size())
    throw std::out_of_range("gum point index outside its row");
  return points[index];
}

Vec3dArrayRef chord(const osg::Vec3d& a, const osg::Vec3d& b)
{
  Vec3dArrayRef result = newArray();
  result->push_back(a);
  result->push_back((a + b) * 0.5);
  result->push_back(b);
  return result;
}

osg::Vec3f toVec3f(const osg::Vec3d& p)
{
  // The casts spell out the narrowing: a float keeps only about seven significant digits.
  return osg::Vec3f(static_cast<float>(p.x()), static_cast<float>(p.y()),
                    static_cast<float>(p.z()));
}

} // namespace geometry::gumrows
