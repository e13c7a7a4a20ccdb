#pragma once

#include "geometry/PolyMesh.h"

namespace output {

// Makes the repaired gum base one closed, outward-facing shell that survives single-precision
// writing: stray parts apart from the largest are dropped, faces without area are collapsed,
// pinched borders are split and every hole left is filled, until the shell is closed (a few
// rounds at most). The gum pieces meet only approximately, so the repair before this one can
// leave a loose face or a border that touches itself, which a slicer reads as an open model.
// Returns whether the result is closed and faces outward with its corners welded by position,
// as a slicer reads it; a shell that touches or passes through itself is not.
bool closeGumBase(PolyMesh& mesh);

} // namespace output
