#pragma once

#include <osg/Array>
#include <osg/Vec3d>
#include <osg/Vec3f>
#include <osg/ref_ptr>

#include <cstddef>

// Row arithmetic that the gum updater and the print gum share.
namespace geometry::gumrows {

using Vec3dArrayRef = osg::ref_ptr<osg::Vec3dArray>;

Vec3dArrayRef newArray();

// The point at `index` of the row; throws std::out_of_range past its end.
const osg::Vec3d& at(const osg::Vec3dArray& points, std::size_t index);

// Three points from a to b through their midpoint.
Vec3dArrayRef chord(const osg::Vec3d& a, const osg::Vec3d& b);

osg::Vec3f toVec3f(const osg::Vec3d& p);

} // namespace geometry::gumrows
