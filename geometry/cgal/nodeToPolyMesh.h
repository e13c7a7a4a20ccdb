#pragma once

#include "geometry/PolyMesh.h"

#include <osg/Matrixd>

namespace osg {
class Node;
}

namespace geometry {

// All triangles of every geometry below the node (hidden ones included, strips, fans, quads and
// polygons split into triangles), moved by the matrix (row vectors, homogeneous divide), as one
// polygon mesh. Corners at equal single-precision positions share a vertex only within one
// geometry, so two geometries meeting at a border stay apart. Triangles with two equal corners
// or a non-finite corner are left out; faces the mesh refuses (non-manifold) are dropped with a
// note on OpenMesh's error stream. A null or empty node gives an empty mesh.
PolyMesh nodeToPolyMesh(osg::Node* node, const osg::Matrixd& matrix);

// The same triangles appended to `mesh` as shells of their own (no vertex is shared with what is
// there): the mesh comes out as appending `nodeToPolyMesh` of the node would leave it, without
// building that mesh first.
void appendNodeToPolyMesh(PolyMesh& mesh, osg::Node* node, const osg::Matrixd& matrix);

} // namespace geometry
