#pragma once

#include <osg/Array>
#include <osg/Vec3d>
#include <osg/Vec3f>
#include <osg/Vec4f>
#include <osg/ref_ptr>

#include <cstddef>

// Row arithmetic that the gum updater's design and print sources share.
namespace geometry::gumrows {

using Vec3dArrayRef = osg::ref_ptr<osg::Vec3dArray>;

Vec3dArrayRef newArray();

// The point at `index` of the row; throws std::out_of_range past its end.
const osg::Vec3d& at(const osg::Vec3dArray& points, std::size_t index);

// Three points from a to b through their midpoint.
Vec3dArrayRef chord(const osg::Vec3d& a, const osg::Vec3d& b);

osg::Vec3f toVec3f(const osg::Vec3d& p);

// The plane just inside the base of a printable gum, (0, 1, 0, w): y = y0 - 0.01 mm for an
// upper gum (base above the occlusal plane, y0 > 0), y = y0 + 0.01 mm otherwise, y0 being the
// height where the begin cap curve starts.
osg::Vec4f basePlane(const osg::Vec3dArray& beginCapCurve);

} // namespace geometry::gumrows
