#pragma once

#include "geometry/PolyMesh.h"

// The mesh repair steps of model output, run over CGAL's polygon-mesh processing. They share
// one source file because each file that includes those headers takes about half a minute to
// compile.

namespace geometry {

// A new mesh with vertices of exactly equal position made one, rebuilt through a polygon soup
// whose orientation is made consistent (vertices where it cannot be are duplicated). A closed
// result that faces inward is turned outward; an open one keeps the orientation the soup got.
// Faces whose first three corners are not pairwise different, and faces touching a
// non-finite vertex, are left out. The input is not changed; deleted elements are skipped.
PolyMesh mergeDuplicateVertices(const PolyMesh& mesh);

// Closes every hole of the mesh in place by triangulating each border loop once, from the
// first of its border halfedges met in index order; `useDelaunay` is handed to the hole
// triangulation (the STL writer passes true, the gum assembly false). A border loop that passes
// more than once through one position is first split there into loops of its own: the vertices
// of that position become one, the others are marked deleted. A hole the triangulation cannot
// fill stays open.
void fillMeshHoles(PolyMesh& mesh, bool useDelaunay);

// Orients the mesh in place: a closed mesh so that it bounds a volume (a single component
// faces outward, nested components alternate), an open one component by component outward.
void dispatchMeshRepair(PolyMesh& mesh);

// The same; callers that pass an option get the same repair, which is chosen by whether the
// mesh is closed.
void dispatchMeshRepair(PolyMesh& mesh, bool option);

// Stitches nearly coincident borders in place: 49 passes with a tolerance growing from 0.01 to
// 0.49 mm, each pairing border edges whose end points lie within the tolerance and stitching
// them, then removes the elements marked deleted (handles change).
void repeatMeshCleanup(PolyMesh& mesh);

} // namespace geometry
