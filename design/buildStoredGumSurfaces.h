#pragma once

#include "geometry/BoundaryList.h"

#include <QString>

#include <map>
#include <vector>

namespace osg {
class Group;
}

namespace geometry {
class BoundaryCurveCache;
}

namespace design {

// Where the pieces rebuilt from a case's gum points go, and which end codes close each arch.
struct GumPieceTargets
{
  osg::Group* upperSurface = nullptr;
  osg::Group* lowerSurface = nullptr;
  // Codes of the highest-numbered teeth of UR and LL, whose end pieces are the arch's "End".
  QString upperEndCode;
  QString lowerEndCode;
};

// One gum piece to span from stored points: its boundaries (jaw coordinates, mm), its name, the
// surface group it joins and whether the piece map keeps its boundaries.
struct StoredGumPiece
{
  geometry::BoundaryList boundaries;
  QString name;
  osg::Group* surface = nullptr;
  bool mapped = false;
};

// Appends the gum pieces that one stored "gumpoints_" group spans, for buildStoredGumPieces.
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
// returned.
bool planStoredGumPieces(osg::Group* gumPointsGroup, const GumPieceTargets& targets,
                         std::vector<StoredGumPiece>& pieces);

// The boundary curve cache that serves the pieces of each surface group (a jaw's gum updater's).
using GumCurveCaches = std::map<const osg::Group*, geometry::BoundaryCurveCache*>;

// Spans the planned pieces on a grid of `grid` × `grid` points and adds them to their surfaces
// in the order planned. A piece the kernel cannot span is skipped (logged) and counted in the
// result. The pieces of a surface that has a cache take and leave their row curves there.
int spanStoredGumPieces(const std::vector<StoredGumPiece>& pieces, int grid,
                        const GumCurveCaches& curves = {});

// Spans the planned pieces (`geometry::designGumGrid`), adds them to their surfaces in the order
// planned and enters the boundaries of the mapped ones into the piece map. A piece the kernel
// cannot span is skipped (logged), the others are still built; returns the number skipped.
int buildStoredGumPieces(const std::vector<StoredGumPiece>& pieces, geometry::PieceMap& pieceMap,
                         const GumCurveCaches& curves = {});

} // namespace design
