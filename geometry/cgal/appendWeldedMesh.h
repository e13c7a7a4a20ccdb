#pragma once

#include "geometry/PolyMesh.h"

namespace geometry {

// Adds the faces of `part` to `mesh`, giving corners of equal single-precision position one
// vertex within the part only: what `mesh` holds already is never shared, so two parts that
// merely meet stay apart until a repair stitches them. Faces whose first three corners are not
// distinct are dropped; `turnOver` reverses every face, for parts built facing the other way.
// Vertices are added in the order the part first reaches them.
void appendWeldedMesh(PolyMesh& mesh, const PolyMesh& part, bool turnOver);

} // namespace geometry
