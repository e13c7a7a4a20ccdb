#pragma once

#include "geometry/PolyMesh.h"

namespace geometry {

// Adds the faces of `piece` to `mesh`, giving corners of equal single-precision position one
// vertex within the piece only: what `mesh` holds already is never shared, so two pieces that
// merely meet stay apart until a repair stitches them. Faces whose first three corners are not
// distinct are dropped; `turnOver` reverses every face, for pieces built facing the other way.
// Vertices are added in the order the piece first reaches them.
void appendWeldedPiece(PolyMesh& mesh, const PolyMesh& piece, bool turnOver);

} // namespace geometry
