#pragma once

#include <osg/Geode>
#include <osg/Vec3d>
#include <osg/Vec4d>
#include <osg/ref_ptr>

namespace geometry {

// A sphere of the given radius (mm) and colour at `centre`, lit through its own colour.
osg::ref_ptr<osg::Geode> createSphereMarker(const osg::Vec3d& centre, const osg::Vec4d& colour,
                                            double radius);

} // namespace geometry
