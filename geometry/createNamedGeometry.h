#pragma once

#include <osg/Geometry>
#include <osg/ref_ptr>

#include <QString>

namespace geometry {

// A geometry that only carries a point row: the given vertex array (shared, not copied) and the
// name (stored as UTF-8), without primitive sets, so it stores points without drawing them.
osg::ref_ptr<osg::Geometry> createNamedGeometry(osg::Array* vertices, const QString& name);

} // namespace geometry
