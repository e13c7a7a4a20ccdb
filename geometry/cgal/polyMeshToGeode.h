#pragma once

#include "geometry/PolyMesh.h"

#include <osg/Geode>
#include <osg/Matrixd>
#include <osg/ref_ptr>

namespace geometry {

// A geode with one unindexed triangle geometry of the mesh: three vertices per face in face
// order, each face walked from its first halfedge, moved by the matrix (row vectors,
// homogeneous divide), with smoothed normals. Deleted faces are skipped; a face of more than
// three corners is split into a fan so the triangle list stays aligned. An empty mesh gives a
// geometry without vertices.
osg::ref_ptr<osg::Geode> polyMeshToGeode(const PolyMesh& mesh, const osg::Matrixd& matrix);

} // namespace geometry
