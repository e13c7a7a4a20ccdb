#pragma once

#include <osg/Geode>
#include <osg/Matrixd>
#include <osg/ref_ptr>

class TopoDS_Shape;

namespace geometry {

// Meshes the shape (linear deflection 0.1 mm, angular 0.5 rad) and returns a geode with one
// unindexed triangle geometry per triangulated face, in explorer order: vertices in single
// precision moved by the matrix (row vectors, homogeneous divide), smoothed normals, no state
// set. Each triangle keeps the triangulation's node order. The shape keeps the triangulation.
// A shape without faces gives a geode without drawables; never null.
osg::ref_ptr<osg::Geode> shapeToGeode(const TopoDS_Shape& shape, const osg::Matrixd& matrix);

} // namespace geometry
