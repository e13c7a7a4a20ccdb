#pragma once

#include <osg/Array>
#include <osg/ref_ptr>

namespace geometry {

// A new array with the points in reverse order; a null array gives an empty one.
osg::ref_ptr<osg::Vec3dArray> reversePoints(const osg::Vec3dArray* points);

} // namespace geometry
