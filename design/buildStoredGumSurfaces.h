#pragma once

#include "geometry/BoundaryList.h"

#include <QString>

namespace osg {
class Group;
}

namespace design {

// Where the pieces rebuilt from a case's gum points go, and which end codes close each arch.
struct GumPieceTargets
{
  osg::Group* upperSurface = nullptr;
  osg::Group* lowerSurface = nullptr;
  geometry::PieceMap* pieceMap = nullptr;
  // Codes of the highest-numbered teeth of UR and LL, whose end pieces are the arch's "End".
  QString upperEndCode;
  QString lowerEndCode;
};

// Rebuilds the gum pieces that one stored "gumpoints_" group spans and enters their boundaries
// into the piece map (jaw coordinates, mm; `geometry::designGumGrid`).
//
// A gap group ("gumpoints_" + pair code, eight rows: four of the front piece, four of the back)
// gives the pieces "gumsurfaceF_", "gumsurfaceB_", "gumsurfaceC_T_" and "gumsurfaceC_B_" + pair
// code; the top and bottom pieces close the first and the last rows of both sides with two
// three-point chords. The map receives F, B and C_T. An end group ("gumpoints_" + tooth code,
// four rows) gives "gumsurfaceFill_End" (the end codes of the targets) or "gumsurfaceFill_Begin"
// + code, spanned between its last row and that row's chord, and the edge piece
// "gumsurfaceBE_" + code, which the map receives. The jaw comes from the name.
//
// The group comes from a case file: one with another number of rows, a name too short for its
// code, or a row that is missing, shorter than three points or not finite is left out and false
// returned. A piece the kernel cannot span is skipped (logged) and the others are still built.
bool buildStoredGumSurfaces(osg::Group* gumPointsGroup, const GumPieceTargets& targets);

} // namespace design
