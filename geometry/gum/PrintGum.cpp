/*
 * Turns the boundary rows of the last gum update into the named pieces of a closed printable gum.
 * For each pair of neighbouring teeth it places a front, back, top and bottom piece, and then
 * handles both ends of the arch with a cap, a base fill and a cut face. Pieces are built by the
 * delegated builder if it delivers, otherwise locally, and each replaces its namesake in the
 * surface group under its own guard. Pieces over the fixed curves go through a shared store, keyed
 * by name, points and cuts, which base fills can enter ahead of the build.
 */
#include "geometry/gum/PrintGum.h"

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
using geometry::gumrows::chord;
using geometry::gumrows::newArray;
using geometry::gumrows::toVec3f;
using geometry::gumrows::Vec3dArrayRef;

namespace {

// Two rows whose directions differ by more than this run opposite ways (degrees).
constexpr double sameDirectionMaxDeg = 90.0;
// The base plane lies this far inside the base (mm).
constexpr double basePlaneInsetMm = 0.01;

// Runs from the last point to the first. Both rows compared in buildEnds are measured this way, so
// the sense does not matter; an empty row gives the zero vector.
osg::Vec3d rowDirection(const osg::Vec3dArray& row)
{
  return row.empty() ? osg::Vec3d() : osg::Vec3d(toVec3f(row.front()) - toVec3f(row.back()));
}

std::vector<std::vector<osg::Vec3d>> boundaryPoints(const BoundaryList& boundaries)
{
  std::vector<std::vector<osg::Vec3d>> points;
  // A null row still adds an empty entry, so the index of a point list stays the index of its row.
  for (const Vec3dArrayRef& row : boundaries)
    points.push_back(row ? row->asVector() : std::vector<osg::Vec3d>());
  return points;
}

// The plane just inside the base, (0, 1, 0, w): y = y0 - 0.01 mm for an upper gum (base above
// the occlusal plane, y0 > 0), y = y0 + 0.01 mm otherwise, y0 being the height where the begin
// cap curve starts.
osg::Vec4f basePlane(const osg::Vec3dArray& beginCapCurve)
{
  const double y0 = at(beginCapCurve, 0).y();
  // With y0 = 12 this gives w = 0.01 - 12 = -11.99, the plane y = 11.99; with y0 = -12 it gives w
  // = 11.99, the plane y = -11.99. Both lie nearer the occlusal plane than the base does.
  const double w = y0 > 0.0 ? basePlaneInsetMm - y0 : -y0 - basePlaneInsetMm;
  return osg::Vec4f(0.0f, 1.0f, 0.0f, static_cast<float>(w));
}

} // namespace

PrintGum::PrintGum()
  : m_fixedSurfaceStore(std::make_shared<geometry::FixedGumSurfaceStore>())
{}

PrintGum::~PrintGum() = default;

void PrintGum::setFixedSurfaceStore(std::shared_ptr<geometry::FixedGumSurfaceStore> store)
{
  // Ignoring null keeps the store pointer set from construction on; placePiece and
  // prebuildBaseFill dereference it without a check.
  if (store)
    m_fixedSurfaceStore = std::move(store);
}

void PrintGum::build(const Rows& rows) const
{
  const std::vector<BorderPointSet*>& sets = rows.borderSets;
  const std::vector<BoundaryList>& frontPairs = rows.frontPairBoundaries;
  const std::vector<BoundaryList>& backPairs = rows.backPairBoundaries;
  const osg::Vec4f base = basePlane(*rows.beginCapCurve);
  for (std::size_t k = 0; k < frontPairs.size(); ++k) {
    // A pair's list holds the border segment (0), the earlier tooth's column (1), the later
    // tooth's column (2) and the base segment (3). Columns run from the border point down to the
    // base.
    const BoundaryList& front = frontPairs[k];
    const BoundaryList& back = backPairs.at(k);
    const QString pair = sets.at(k)->code + QLatin1Char('_') + sets.at(k + 1)->code;
    const QString frontName = QStringLiteral("gumsurfaceF_") + pair;
    const QString backName = QStringLiteral("gumsurfaceB_") + pair;
    const QString topName = QStringLiteral("gumsurfaceC_T_") + pair;

    placePiece(rows, frontName, front, { base });
    placePiece(rows, backName, back, { base });
    geometry::runGuarded(QStringLiteral("Gum piece ") + topName, [&] {
      // Per tooth of the pair: front border point, the raised middle, back border point.
      const auto crest = [&](std::size_t columnIndex) {
        const osg::Vec3dArray& frontColumn = *front.at(columnIndex);
        const osg::Vec3dArray& backColumn = *back.at(columnIndex);
        const osg::Vec3d& f0 = at(frontColumn, 0);
        const osg::Vec3d& b0 = at(backColumn, 0);
        // Mean of the front and back directions from border to base. Taking it from the columns
        // makes the raise work for upper and lower jaws alike.
        osg::Vec3d down = ((at(frontColumn, frontColumn.size() - 1) - f0) +
                           (at(backColumn, backColumn.size() - 1) - b0)) *
                          0.5;
        // A zero vector stays zero, and the middle point is then simply halfway between front and
        // back.
        if (down.length() > 0.0)
          down.normalize();
        Vec3dArrayRef row = newArray();
        row->push_back(f0);
        // Subtracting moves away from the base: f0 = (0, 0, 0), b0 = (0, 0, 4), down = (0, -1, 0)
        // and a crest height of 1.5 give (0, 1.5, 2).
        row->push_back((f0 + b0) * 0.5 - down * m_crestHeight);
        row->push_back(b0);
        return row;
      };
      placePiece(rows, topName, { front.at(0), back.at(0), crest(1), crest(2) }, {});
    });
    const QString bottomName = QStringLiteral("gumsurfaceC_B_") + pair;
    geometry::runGuarded(QStringLiteral("Gum piece ") + bottomName, [&] {
      const osg::Vec3dArray& frontBase = *front.at(3);
      const osg::Vec3dArray& backBase = *back.at(3);
      // The chords join the front and back base segments at their first and last points, closing
      // the outline. These rows come from the fixed base curves, hence the store.
      placePiece(rows, bottomName,
                 { front.at(3), back.at(3), chord(at(frontBase, 0), at(backBase, 0)),
                   chord(at(frontBase, frontBase.size() - 1), at(backBase, backBase.size() - 1)) },
                 {}, true);
    });
  }

  buildEnds(rows);
}

osg::ref_ptr<osg::Geode> PrintGum::surface(const Rows& rows, const BoundaryList& boundaries,
                                           const std::vector<osg::Vec4f>& cuts) const
{
  if (m_pieceBuild) {
    // An empty optional falls through to the local build. A delivered piece is returned as it is,
    // even if the pointer inside is null.
    if (std::optional<osg::ref_ptr<osg::Geode>> piece = m_pieceBuild(boundaries, cuts))
      return *piece;
  }
  return geometry::createPrintGumSurface(boundaries, cuts, &rows.boundaryCurves);
}

// Builds a piece and puts it in place of its namesake under the group. A piece over the fixed
// curves is kept, and taken again while its points and cuts stay the same.
void PrintGum::placePiece(const Rows& rows, const QString& name, const BoundaryList& boundaries,
                          const std::vector<osg::Vec4f>& cuts, bool overFixedCurves) const
{
  if (!overFixedCurves) {
    geometry::runGuarded(QStringLiteral("Gum piece ") + name, [&] {
      // The temporary ref_ptr lives until the whole call ends, so the raw pointer stays valid
      // while the group takes the piece.
      geometry::replaceNamedChild(name, surface(rows, boundaries, cuts).get(), rows.surfaceGroup);
    });
    return;
  }
  geometry::runGuarded(QStringLiteral("Gum piece ") + name, [&] {
    const osg::ref_ptr<osg::Node> piece =
      m_fixedSurfaceStore->piece(name, boundaryPoints(boundaries), cuts, [&] {
        return osg::ref_ptr<osg::Node>(surface(rows, boundaries, cuts));
      });
    geometry::replaceNamedChild(name, piece.get(), rows.surfaceGroup);
  });
}

PrintGum::BaseFill PrintGum::baseFill(const Rows& rows, bool begin)
{
  const std::vector<BorderPointSet*>& sets = rows.borderSets;
  const BorderPointSet& set = begin ? *sets.front() : *sets.back();
  // One height serves both ends: the first sample of the front base curve.
  const double baseY = at(*rows.frontBaseCurve, 0).y();
  BaseFill fill;
  fill.name =
    (begin ? QStringLiteral("gumsurfaceFill_Begin_B") : QStringLiteral("gumsurfaceFill_End_B")) +
    set.code;
  fill.cut = geometry::capCutPlane(
    set.toothNode, begin ? geometry::beginCapCutDeg : geometry::endCapCutDeg, baseY);
  geometry::chordAndCurve(fill.rows, begin ? rows.beginCapCurve : rows.endCapCurve);
  return fill;
}

void PrintGum::prebuildBaseFill(const Rows& rows, bool begin) const
{
  // A failure here is told, and the build that needs the piece builds it again.
  geometry::runGuarded(QStringLiteral("Gum fill built ahead"), [&] {
    // Uses the same helper as buildEnds, so name, points and cut agree and the later build finds
    // this entry. Changing one of them in just one place would make the piece be built twice.
    const BaseFill fill = baseFill(rows, begin);
    // The returned piece is dropped; filling the store is the point, and the surface group is not
    // touched.
    m_fixedSurfaceStore->piece(fill.name, boundaryPoints(fill.rows), { fill.cut }, [&] {
      return osg::ref_ptr<osg::Node>(surface(rows, fill.rows, { fill.cut }));
    });
  });
}

void PrintGum::buildEnds(const Rows& rows) const
{
  osg::Group* group = rows.surfaceGroup;
  const std::vector<BorderPointSet*>& sets = rows.borderSets;
  const BoundaryList& beginCap = rows.beginCapBoundaries;
  const BoundaryList& endCap = rows.endCapBoundaries;
  // Each end's cut plane is computed once and shared by its cap, its fill and its cut face, so the
  // three meet in the same plane.
  const BaseFill beginFill = baseFill(rows, true);
  const BaseFill endFill = baseFill(rows, false);
  const osg::Vec4f base = basePlane(*rows.beginCapCurve);

  placePiece(rows, QStringLiteral("gumsurfaceBE_") + sets.front()->code, beginCap,
             { beginFill.cut, base });
  placePiece(rows, QStringLiteral("gumsurfaceBE_") + sets.back()->code, endCap,
             { endFill.cut, base });
  // The fills take the end plane alone; the base plane trims just the caps.
  placePiece(rows, beginFill.name, beginFill.rows, { beginFill.cut }, true);
  placePiece(rows, endFill.name, endFill.rows, { endFill.cut }, true);

  // The end cuts close the printable gum between the cap piece and the base fill: the sections
  // of both with the cut plane bound the cut face.
  const auto section = [&rows](const BoundaryList& boundaries, const osg::Vec4f& plane) {
    // Spans the rows afresh without cuts, so the surface still crosses the plane. The geode is a
    // temporary that supplies the section line and is never placed.
    const osg::ref_ptr<osg::Geode> spanned = geometry::createGumFillSurface(
      geometry::makeSurfaceFromBoundaries(boundaries, &rows.boundaryCurves), QString(),
      geometry::designGumGrid);
    return geometry::capSectionPolyline(spanned.get(), plane);
  };
  const auto cutPiece = [&](const QString& name, const BoundaryList& cap, const BoundaryList& fill,
                            const osg::Vec4f& plane) {
    geometry::runGuarded(QStringLiteral("Gum piece ") + name, [&] {
      Vec3dArrayRef capSection = section(cap, plane);
      const Vec3dArrayRef fillSection = section(fill, plane);
      // Both sections must run the same way, or the face spanned between them would twist.
      // Directions of (1, 0, 0) and (-1, 0, 0) are 180 degrees apart, so the cap section is
      // reversed; at exactly 90 it is kept.
      if (geometry::angleDegrees(rowDirection(*capSection), rowDirection(*fillSection)) >
          sameDirectionMaxDeg)
        capSection = geometry::reversePoints(capSection.get());
      geometry::replaceNamedChild(name, surface(rows, { capSection, fillSection }, {}).get(),
                                  group);
    });
  };
  // These faces are computed from the rows, not from the placed pieces, so a cap or fill that
  // failed above does not by itself prevent them.
  cutPiece(QStringLiteral("gumsurfaceCut1"), beginCap, beginFill.rows, beginFill.cut);
  cutPiece(QStringLiteral("gumsurfaceCut2"), endCap, endFill.rows, endFill.cut);
}
