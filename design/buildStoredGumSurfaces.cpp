/*
 * Turns stored rows of gum points into surfaces in two steps. Planning reads one point group,
 * checks its rows and appends named pieces with their boundaries and target surface; spanning then
 * turns the planned pieces into geometry and adds it to those surfaces. The planned list carries
 * everything between the steps and has to stay unchanged while pieces are being spanned. The full
 * build also enters the boundaries of mapped pieces into the piece map.
 */
#include "design/buildStoredGumSurfaces.h"

#include "design/runInOrder.h"

#include "geometry/FindNodeVisitor.h"
#include "geometry/copyVertexArray.h"
#include "geometry/occt/createGumFillSurface.h"
#include "geometry/occt/makeSurfaceFromBoundaries.h"
#include "geometry/occt/runGuarded.h"

#include <osg/Group>

#include <QtGlobal>

#include <cmath>
#include <functional>

namespace design {
namespace {

// Characters of "gumpoints_" before the code in a group name.
constexpr int codeStart = 10;
// Two three-character tooth codes and the underscore between them, as in UL7_UL6.
constexpr int pairCodeLength = 7;
constexpr int toothCodeLength = 3;
constexpr int gapRows = 8;
constexpr int endRows = 4;
constexpr std::size_t minRowPoints = 3;

// The planning code dereferences rows and takes their first and last points, so null and empty
// rows must be stopped here. One NaN or infinite coordinate rejects the whole row.
bool usableRow(const osg::Vec3dArray* row)
{
  if (!row || row->size() < minRowPoints)
    return false;
  for (const osg::Vec3d& point : *row) {
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()) || !std::isfinite(point.z()))
      return false;
  }
  return true;
}

// The three-point chord between the first points (or the last points) of two rows.
osg::ref_ptr<osg::Vec3dArray> chord(const osg::Vec3d& a, const osg::Vec3d& b)
{
  osg::ref_ptr<osg::Vec3dArray> points = new osg::Vec3dArray;
  points->push_back(a);
  points->push_back((a + b) * 0.5);
  points->push_back(b);
  return points;
}

osg::ref_ptr<osg::Geode> spanPiece(const StoredGumPiece& piece, int grid,
                                   geometry::BoundaryCurveCache* curves)
{
  // Declared outside the guarded call so that it is still null, and counts as skipped, if the call
  // ends before assigning it.
  osg::ref_ptr<osg::Geode> geode;
  geometry::runGuarded(QStringLiteral("Gum piece ") + piece.name, [&] {
    geode = geometry::createGumFillSurface(
      geometry::makeSurfaceFromBoundaries(piece.boundaries, curves), piece.name, grid);
    if (!geode)
      qWarning("Gum piece %s spans no surface", qPrintable(piece.name));
  });
  return geode;
}

// Expects exactly eight usable rows: 0 to 3 form the front and 4 to 7 the back. The pieces share
// the row arrays instead of copying them, so adjoining pieces meet along the same points.
void planGapPieces(const QString& name, const geometry::BoundaryList& rows,
                   const GumPieceTargets& targets, std::vector<StoredGumPiece>& pieces)
{
  const QString pair = name.mid(codeStart, pairCodeLength);
  const geometry::BoundaryList front(rows.begin(), rows.begin() + endRows);
  const geometry::BoundaryList back(rows.begin() + endRows, rows.end());
  const osg::Vec3dArray& f0 = *front[0];
  const osg::Vec3dArray& b0 = *back[0];
  const osg::Vec3dArray& f3 = *front[3];
  const osg::Vec3dArray& b3 = *back[3];
  // Each closing piece is bounded by two facing rows and two chords, one joining their first
  // points and one their last. The top uses rows 0 and 4 of the group, the bottom rows 3 and 7.
  const geometry::BoundaryList top = { front[0], back[0], chord(f0.front(), b0.front()),
                                       chord(f0.back(), b0.back()) };
  const geometry::BoundaryList bottom = { front[3], back[3], chord(f3.front(), b3.front()),
                                          chord(f3.back(), b3.back()) };
  // The search may cover the whole name because the prefix is lower case and cannot match. A name
  // with neither code goes to the lower jaw.
  const bool upper = name.contains(QLatin1String("UL")) || name.contains(QLatin1String("UR"));
  osg::Group* group = upper ? targets.upperSurface : targets.lowerSurface;

  pieces.push_back({ front, QStringLiteral("gumsurfaceF_") + pair, group, true });
  pieces.push_back({ back, QStringLiteral("gumsurfaceB_") + pair, group, true });
  pieces.push_back({ top, QStringLiteral("gumsurfaceC_T_") + pair, group, true });
  // The bottom piece is rebuilt from the front and back rows; it is not kept.
  pieces.push_back({ bottom, QStringLiteral("gumsurfaceC_B_") + pair, group, false });
}

// Expects four usable rows and a name long enough for the code, which the caller has checked; the
// at() call below relies on that length.
void planEndPieces(const QString& name, const geometry::BoundaryList& rows,
                   const GumPieceTargets& targets, std::vector<StoredGumPiece>& pieces)
{
  const QString code = name.mid(codeStart, toothCodeLength);
  const osg::Vec3dArray& last = *rows[3];
  const geometry::BoundaryList fill = { chord(last.front(), last.back()), rows[3] };
  // Any code that equals neither end code is named as a beginning, including when the end codes
  // were left empty.
  const bool archEnd = code == targets.upperEndCode || code == targets.lowerEndCode;
  const QString fillName =
    (archEnd ? QStringLiteral("gumsurfaceFill_End") : QStringLiteral("gumsurfaceFill_Begin")) +
    code;
  osg::Group* group =
    name.at(codeStart) == QLatin1Char('U') ? targets.upperSurface : targets.lowerSurface;
  pieces.push_back({ fill, fillName, group, false });
  pieces.push_back({ rows, QStringLiteral("gumsurfaceBE_") + code, group, true });
}

} // namespace

// Pieces are appended only after every row has passed, so a refused group leaves the list as it
// was.
bool planStoredGumPieces(osg::Group* gumPointsGroup, const GumPieceTargets& targets,
                         std::vector<StoredGumPiece>& pieces)
{
  if (!gumPointsGroup || !targets.upperSurface || !targets.lowerSurface)
    return false;
  const QString name = QString::fromStdString(gumPointsGroup->getName());
  FindNodeVisitor finder("Geometry");
  gumPointsGroup->accept(finder);
  geometry::BoundaryList rows;
  // Rows are numbered in the order the visitor found them, and that order alone decides which are
  // front, back, first and last.
  for (const osg::ref_ptr<osg::Geometry>& geometry : finder.foundGeometries()) {
    rows.push_back(geometry::copyVertexArray(geometry.get()));
    if (!usableRow(rows.back().get())) {
      qWarning("Gum points %s hold an unusable row; left out", qPrintable(name));
      return false;
    }
  }
  const int count = static_cast<int>(rows.size());
  // The row count selects the kind of group; the length test then makes sure the whole code can be
  // cut from the name.
  if (count == gapRows && name.size() >= codeStart + pairCodeLength) {
    planGapPieces(name, rows, targets, pieces);
    return true;
  }
  if (count == endRows && name.size() >= codeStart + toothCodeLength) {
    planEndPieces(name, rows, targets, pieces);
    return true;
  }
  qWarning("Gum points %s hold %d rows; left out", qPrintable(name), count);
  return false;
}

int spanStoredGumPieces(const std::vector<StoredGumPiece>& pieces, int grid,
                        const GumCurveCaches& curves)
{
  // The kernel spans each piece on its own, so they are spanned side by side; they join their
  // surfaces in the planned order all the same.
  std::vector<std::function<osg::ref_ptr<osg::Geode>()>> jobs;
  jobs.reserve(pieces.size());
  for (const StoredGumPiece& piece : pieces) {
    // A surface without an entry gets a null cache, so its pieces are spanned without shared
    // curves.
    const auto cache = curves.find(piece.surface);
    geometry::BoundaryCurveCache* pieceCurves = cache == curves.end() ? nullptr : cache->second;
    // The job refers to the caller's piece, so the vector must neither change nor go away until
    // runInOrder returns. Jobs for the same surface share one cache pointer.
    jobs.emplace_back([&piece, grid, pieceCurves] { return spanPiece(piece, grid, pieceCurves); });
  }
  int skipped = 0;
  // Jobs only create geometry; adding it to the scene and counting failures are left to this
  // second callback. The index leads each result back to its own piece and surface.
  runInOrder<osg::ref_ptr<osg::Geode>>(
    jobs, [&pieces, &skipped](std::size_t i, osg::ref_ptr<osg::Geode>& geode) {
      if (geode)
        pieces[i].surface->addChild(geode);
      else
        ++skipped;
    });
  return skipped;
}

int buildStoredGumPieces(const std::vector<StoredGumPiece>& pieces, geometry::PieceMap& pieceMap,
                         const GumCurveCaches& curves)
{
  const int skipped = spanStoredGumPieces(pieces, geometry::designGumGrid, curves);
  for (const StoredGumPiece& piece : pieces) {
    // Mapping does not depend on the spanning result: a mapped piece that gave no surface still
    // enters its boundaries, replacing an earlier entry of that name.
    if (piece.mapped)
      pieceMap[piece.name] = piece.boundaries;
  }
  return skipped;
}

} // namespace design
