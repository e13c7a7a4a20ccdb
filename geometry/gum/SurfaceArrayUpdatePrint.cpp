// The printable gum of a print export (mode `ModelOutput`): pieces closed by the base plane and
// the cuts at the ends of the arch, built here or by the builder handed in.
#include "geometry/gum/SurfaceArrayUpdate.h"

#include "geometry/angleDegrees.h"
#include "geometry/gum/BorderPointSet.h"
#include "geometry/gum/FixedGumSurfaceStore.h"
#include "geometry/gum/capCutPlane.h"
#include "geometry/gum/capSectionPolyline.h"
#include "geometry/gum/chordAndCurve.h"
#include "geometry/gum/createPrintGumSurface.h"
#include "geometry/gum/gumRows.h"
#include "geometry/occt/BoundaryCurveCache.h"
#include "geometry/occt/createGumFillSurface.h"
#include "geometry/occt/makeSurfaceFromBoundaries.h"
#include "geometry/occt/runGuarded.h"
#include "geometry/replaceNamedChild.h"
#include "geometry/reversePoints.h"

#include <osg/Geode>
#include <osg/Group>

#include <vector>

using geometry::BoundaryList;
using geometry::gumrows::at;
using geometry::gumrows::basePlane;
using geometry::gumrows::chord;
using geometry::gumrows::newArray;
using geometry::gumrows::toVec3f;
using geometry::gumrows::Vec3dArrayRef;

namespace {

// Two rows whose directions differ by more than this run opposite ways (degrees).
constexpr double sameDirectionMaxDeg = 90.0;

// Points from the row's last point to its first, so reversing a row flips the result. The points
// between do not count; an empty row gives the zero vector.
osg::Vec3d rowDirection(const osg::Vec3dArray& row)
{
  return row.empty() ? osg::Vec3d() : osg::Vec3d(toVec3f(row.front()) - toVec3f(row.back()));
}


// Copies the coordinates out of the rows, so the fixed store is given values rather than the
// arrays themselves. A null row becomes an empty list instead of being dropped, which keeps the
// later rows at their positions.
std::vector<std::vector<osg::Vec3d>> boundaryPoints(const BoundaryList& boundaries)
{
  std::vector<std::vector<osg::Vec3d>> points;
  for (const Vec3dArrayRef& row : boundaries)
    points.push_back(row ? row->asVector() : std::vector<osg::Vec3d>());
  return points;
}

} // namespace

// Walks the gaps between neighbouring teeth, then closes both ends of the arch. Pair k lies
// between sets k and k + 1, so there must be one more set than front pairs and at least as many
// back pairs as front ones.
void SurfaceArrayUpdate::buildPrintPieces()
{
  const std::vector<BorderPointSet*>& sets = m_borderSets;
  const osg::Vec4f base = basePlane(*m_beginCapCurve);
  for (std::size_t k = 0; k < m_frontPairBoundaries.size(); ++k) {
    const BoundaryList& front = m_frontPairBoundaries[k];
    const BoundaryList& back = m_backPairBoundaries.at(k);
    const QString pair = sets.at(k)->code + QLatin1Char('_') + sets.at(k + 1)->code;
    const QString frontName = QStringLiteral("gumsurfaceF_") + pair;
    const QString backName = QStringLiteral("gumsurfaceB_") + pair;
    const QString topName = QStringLiteral("gumsurfaceC_T_") + pair;

    placePrintPiece(frontName, front, { base });
    placePrintPiece(backName, back, { base });
    // The guard spans the row building too: the side rows are computed before placePrintPiece is
    // entered, so an error there would otherwise leave the loop and cost the remaining pairs their
    // pieces.
    geometry::runGuarded(QStringLiteral("Gum piece ") + topName, [&] {
      // Per tooth of the pair: front border point, the raised middle, back border point.
      const auto crest = [&](std::size_t columnIndex) {
        const osg::Vec3dArray& frontColumn = *front.at(columnIndex);
        const osg::Vec3dArray& backColumn = *back.at(columnIndex);
        const osg::Vec3d& f0 = at(frontColumn, 0);
        const osg::Vec3d& b0 = at(backColumn, 0);
        // The mean of the front and back border-to-base vectors. With borders at (0,10,2) and
        // (0,10,-2) and bases at (0,0,2) and (0,0,-2) it is (0,-10,0), normalized to (0,-1,0); a
        // crest height of 1.5 then lifts the middle from (0,10,0) to (0,11.5,0).
        osg::Vec3d down = ((at(frontColumn, frontColumn.size() - 1) - f0) +
                           (at(backColumn, backColumn.size() - 1) - b0)) *
                          0.5;
        // If the two vectors cancel out, down stays zero and the middle point remains halfway
        // between the borders.
        if (down.length() > 0.0)
          down.normalize();
        Vec3dArrayRef row = newArray();
        row->push_back(f0);
        row->push_back((f0 + b0) * 0.5 - down * m_crestHeight);
        row->push_back(b0);
        return row;
      };
      // Columns 1 and 2 belong to the earlier and the later tooth, so the two crests join the ends
      // of the front and back border segments.
      placePrintPiece(topName, { front.at(0), back.at(0), crest(1), crest(2) }, {});
    });
    const QString bottomName = QStringLiteral("gumsurfaceC_B_") + pair;
    geometry::runGuarded(QStringLiteral("Gum piece ") + bottomName, [&] {
      const osg::Vec3dArray& frontBase = *front.at(3);
      const osg::Vec3dArray& backBase = *back.at(3);
      // The chords join first point to first and last to last, which closes the outline only while
      // both base segments run the same way along the arch.
      placePrintPiece(
        bottomName,
        { front.at(3), back.at(3), chord(at(frontBase, 0), at(backBase, 0)),
          chord(at(frontBase, frontBase.size() - 1), at(backBase, backBase.size() - 1)) },
        {}, true);
    });
  }

  buildPrintEnds();
}

// An empty optional from the handed-in builder means it declines, and the piece is built here. A
// null geode inside the optional counts as an answer and is returned as it is.
osg::ref_ptr<osg::Geode> SurfaceArrayUpdate::printSurface(const BoundaryList& boundaries,
                                                          const std::vector<osg::Vec4f>& cuts) const
{
  if (m_printPieceBuild) {
    if (std::optional<osg::ref_ptr<osg::Geode>> piece = m_printPieceBuild(boundaries, cuts))
      return *piece;
  }
  return geometry::createPrintGumSurface(boundaries, cuts, m_boundaryCurves.get());
}


// Builds a printable piece and puts it in place of its namesake under the group. A piece over
// the fixed curves is kept, and taken again while its points and cuts stay the same.
void SurfaceArrayUpdate::placePrintPiece(const QString& name, const BoundaryList& boundaries,
                                         const std::vector<osg::Vec4f>& cuts, bool overFixedCurves)
{
  if (!overFixedCurves) {
    geometry::runGuarded(QStringLiteral("Gum piece ") + name, [&] {
      geometry::replaceNamedChild(name, printSurface(boundaries, cuts).get(), m_surfaceGroup);
    });
    return;
  }
  geometry::runGuarded(QStringLiteral("Gum piece ") + name, [&] {
    // The lambda holds references to this call's boundaries and cuts, so it may only run before
    // piece returns.
    const osg::ref_ptr<osg::Node> piece =
      m_fixedSurfaceStore->piece(name, boundaryPoints(boundaries), cuts, [&] {
        return osg::ref_ptr<osg::Node>(printSurface(boundaries, cuts));
      });
    geometry::replaceNamedChild(name, piece.get(), m_surfaceGroup);
  });
}


// Both prebuildBaseFill and buildPrintEnds take name, rows and cut from here. They must agree
// exactly, or a piece built ahead would not be found again.
SurfaceArrayUpdate::BaseFill SurfaceArrayUpdate::baseFill(bool begin) const
{
  const BorderPointSet& set = begin ? *m_borderSets.front() : *m_borderSets.back();
  const double baseY = at(*m_frontBaseCurve, 0).y();
  BaseFill fill;
  fill.name =
    (begin ? QStringLiteral("gumsurfaceFill_Begin_B") : QStringLiteral("gumsurfaceFill_End_B")) +
    set.code;
  // The cut is taken from the end tooth's node, while the rows come from the fixed cap curve.
  fill.cut = geometry::capCutPlane(
    set.toothNode, begin ? geometry::beginCapCutDeg : geometry::endCapCutDeg, baseY);
  geometry::chordAndCurve(fill.rows, begin ? m_beginCapCurve : m_endCapCurve);
  return fill;
}


void SurfaceArrayUpdate::prebuildBaseFill(bool begin)
{
  // An inert updater may have no border sets or curves, which baseFill reads unchecked.
  if (!m_valid)
    return;
  // A failure here is told, and the update that needs the piece builds it again.
  geometry::runGuarded(QStringLiteral("Gum fill built ahead"), [&] {
    const BaseFill fill = baseFill(begin);
    m_fixedSurfaceStore->piece(fill.name, boundaryPoints(fill.rows), { fill.cut }, [&] {
      return osg::ref_ptr<osg::Node>(printSurface(fill.rows, { fill.cut }));
    });
  });
}


// The cap piece, base fill and cut face of an end share one plane from baseFill, so their edges
// meet.
void SurfaceArrayUpdate::buildPrintEnds()
{
  osg::Group* group = m_surfaceGroup;
  const BaseFill beginFill = baseFill(true);
  const BaseFill endFill = baseFill(false);
  const osg::Vec4f base = basePlane(*m_beginCapCurve);

  placePrintPiece(QStringLiteral("gumsurfaceBE_") + m_borderSets.front()->code,
                  m_beginCapBoundaries, { beginFill.cut, base });
  placePrintPiece(QStringLiteral("gumsurfaceBE_") + m_borderSets.back()->code, m_endCapBoundaries,
                  { endFill.cut, base });
  placePrintPiece(beginFill.name, beginFill.rows, { beginFill.cut }, true);
  placePrintPiece(endFill.name, endFill.rows, { endFill.cut }, true);

  // The end cuts close the printable gum between the cap piece and the base fill: the sections
  // of both with the cut plane bound the cut face.
  const auto section = [this](const BoundaryList& boundaries, const osg::Vec4f& plane) {
    // A temporary surface without cuts, made only to be intersected with the plane; it is never
    // put under the group. The cut face thus does not depend on the placed cap or fill piece
    // having succeeded.
    const osg::ref_ptr<osg::Geode> surface = geometry::createGumFillSurface(
      geometry::makeSurfaceFromBoundaries(boundaries, m_boundaryCurves.get()), QString(),
      geometry::designGumGrid);
    return geometry::capSectionPolyline(surface.get(), plane);
  };
  const auto cutPiece = [&](const QString& name, const BoundaryList& cap, const BoundaryList& fill,
                            const osg::Vec4f& plane) {
    geometry::runGuarded(QStringLiteral("Gum piece ") + name, [&] {
      Vec3dArrayRef capSection = section(cap, plane);
      const Vec3dArrayRef fillSection = section(fill, plane);
      // Both sections must run the same way, or the face between them would twist. Directions
      // (0,0,5) and (0,0,-4) are 180 degrees apart, so the cap section is reversed.
      if (geometry::angleDegrees(rowDirection(*capSection), rowDirection(*fillSection)) >
          sameDirectionMaxDeg)
        capSection = geometry::reversePoints(capSection.get());
      // No cuts are passed, since both rows already lie in the cut plane.
      geometry::replaceNamedChild(name, printSurface({ capSection, fillSection }, {}).get(), group);
    });
  };
  cutPiece(QStringLiteral("gumsurfaceCut1"), m_beginCapBoundaries, beginFill.rows, beginFill.cut);
  cutPiece(QStringLiteral("gumsurfaceCut2"), m_endCapBoundaries, endFill.rows, endFill.cut);
}
