#pragma once

#include "geometry/BoundaryList.h"
#include "geometry/gum/PrintGum.h"

#include <osg/Array>
#include <osg/Group>
#include <osg/Vec3d>
#include <osg/Vec4f>
#include <osg/observer_ptr>
#include <osg/ref_ptr>

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BorderPointSet;
class GumMesh;

namespace geometry {
class BoundaryCurveCache;
class FixedGumSurfaceStore;
} // namespace geometry

namespace osg {
class Geode;
class Group;
} // namespace osg

// The gum of one jaw, rebuilt from the positions of its teeth: a front, a back and a top piece
// between every two neighbouring teeth and an end piece at each end of the arch (for printing,
// the `PrintGum` over its rows), named after the teeth's codes and placed under the surface
// group. The pieces are bounded by the teeth's gum borders as placed now, a gum wall
// deformed as rigidly as possible (two `GumMesh` strips) and two fixed base curves (mm, jaw
// coordinates, +Y vertical).
//
// The design model owns one updater per jaw; stage building, reports and model output borrow
// it: they point it at their own group, select a mode, place the border sets and call
// `update`, then point it back. A jaw with fewer than three usable border sets, or whose fixed
// curves cannot be built, gives an inert updater: `isValid()` is false and `update` does
// nothing. Border sets that were refused (`BorderPointSet::isValid`) or whose tooth has no mesh
// are left out; the gum then spans the gap.
class SurfaceArrayUpdate
{
public:
  enum UpdateMode
  {
    DesignFull = 0,  // every border set is placed by its tooth's matrix; known pieces refreshed
    ToothMoved = 1,  // border sets as the caller left them; see `update`
    Stage = 2,       // border sets as placed for a stage; pieces created or replaced
    ModelOutput = 3, // trimmed, offset printable gum with bottom, fill and cut pieces
  };

  // Border rows longer than this are shortened before a printable gum is built.
  static constexpr std::size_t printShortenAbovePoints = 20;

  // Builds the fixed base and cap curves and the two gum wall strips from the sets (one per
  // tooth, in arch order; not owned, they must outlive the updater). The group receives the
  // pieces; the piece map (shared by both jaws, not owned) lists the pieces that design updates
  // refresh and keeps their latest boundaries. Never throws.
  SurfaceArrayUpdate(const std::vector<BorderPointSet*>& borderSets, osg::Group* surfaceGroup,
                     geometry::PieceMap* pieceMap);
  virtual ~SurfaceArrayUpdate();
  SurfaceArrayUpdate(const SurfaceArrayUpdate&) = delete;
  SurfaceArrayUpdate& operator=(const SurfaceArrayUpdate&) = delete;

  bool isValid() const { return m_valid; }

  // The group the next updates write into (not owned).
  void setSurfaceGroup(osg::Group* group) { m_surfaceGroup = group; }
  // One of `UpdateMode`, kept until changed; other values are ignored.
  void setUpdateMode(int mode);
  // For printable gums: every border point is moved by (0, h, 0), and the middle of each top
  // piece is raised by d towards the teeth (both mm). No effect in the other modes.
  void setPrintBase(double h, double d);
  // Printable gums take their bottoms and base fills from this store, which updaters printing
  // the same jaw on other threads may share; by default each updater has a store of its own.
  void setFixedSurfaceStore(std::shared_ptr<geometry::FixedGumSurfaceStore> store)
  {
    m_printGum.setFixedSurfaceStore(std::move(store));
  }
  using PrintPieceBuild = PrintGum::PieceBuild;
  // Printable pieces are handed to `build` first; by default they are all built here.
  void setPrintPieceBuild(PrintPieceBuild build) { m_printGum.setPieceBuild(std::move(build)); }

  // Deforms the gum wall to the present border sets and builds the pieces of the current mode.
  // Kernel, CGAL and range errors are caught and logged here: a failure while deforming leaves
  // every piece as it was, a failing piece is skipped and the others are still built.
  //
  // Mode 1 into the group of the last design update refreshes only what changed since: nothing
  // when no border set was placed anew, and when one was, that tooth's column and the pieces at
  // its two gaps (and its end piece), joined exactly to the kept neighbours' columns; the rest of
  // the jaw stays as that update left it, within a few micrometres of a whole-jaw update. The
  // first update after construction treats the group's pieces as built from the sets as placed
  // at construction. Any other case of mode 1 updates the whole jaw.
  void update();

  // Builds the printable gum's base fill at the beginning or end of the arch into the fixed
  // store (see `setFixedSurfaceStore`) ahead of the updates that take it from there, so that
  // updaters sharing the store need not wait for it one after the other. A failure is logged,
  // and the update that needs the piece builds it again.
  void prebuildBaseFill(bool begin);

  // Puts the gum wall strips back in their rest shape (see `GumMesh::returnToRest`): the next
  // update then gives the same pieces for the same border sets, whatever updates came before.
  void returnToRest();

  // The border sets in use, in arch order.
  const std::vector<BorderPointSet*>& borderSets() const { return m_borderSets; }
  osg::Group* surfaceGroup() const { return m_surfaceGroup; }
  int updateMode() const { return m_updateMode; }

  // Fixed at construction: samples of the front and back base curves, the base sample nearest
  // to each tooth's base point, and the samples of the curves that close the arch.
  const osg::Vec3dArray* frontBaseCurve() const { return m_frontBaseCurve.get(); }
  const osg::Vec3dArray* backBaseCurve() const { return m_backBaseCurve.get(); }
  const std::vector<int>& frontBaseIndices() const { return m_frontBaseIndices; }
  const std::vector<int>& backBaseIndices() const { return m_backBaseIndices; }
  // The cap curves are shared by the rows that end on them.
  const osg::ref_ptr<osg::Vec3dArray>& beginCapCurve() const { return m_beginCapCurve; }
  const osg::ref_ptr<osg::Vec3dArray>& endCapCurve() const { return m_endCapCurve; }

  // Boundaries of the last update. Per pair of neighbouring teeth: (border segment, column at
  // the earlier tooth, column at the later tooth, base segment); a column runs from the gum
  // border down to the base curve in five points. Per end: (end line, front column, back
  // column, cap curve).
  const std::vector<geometry::BoundaryList>& frontPairBoundaries() const
  {
    return m_frontPairBoundaries;
  }
  const std::vector<geometry::BoundaryList>& backPairBoundaries() const
  {
    return m_backPairBoundaries;
  }
  const geometry::BoundaryList& beginCapBoundaries() const { return m_beginCapBoundaries; }
  const geometry::BoundaryList& endCapBoundaries() const { return m_endCapBoundaries; }

  // The curves of the rows this updater spanned lately. Pieces built for the same jaw elsewhere
  // (the design's pieces rebuilt from stored points) may enter theirs, for the updates to reuse.
  geometry::BoundaryCurveCache& boundaryCurves() const { return *m_boundaryCurves; }

  // The gum wall strips; null on an inert updater.
  const GumMesh* frontGumMesh() const { return m_frontGumMesh.get(); }
  const GumMesh* backGumMesh() const { return m_backGumMesh.get(); }

private:
  // The rows of the last update as the print gum reads them.
  PrintGum::Rows printRows() const;
  // What the last deformation changed, so what the surface building refreshes.
  enum Refresh
  {
    RefreshAll,
    RefreshAroundTooth, // the pieces at the gaps and ends of `m_refreshedTooth`
    RefreshNone,
  };

  void buildFixedParts();
  void deformGum();
  void deformWholeJaw();
  bool deformAroundTooth(std::size_t tooth);
  void deformAsPlaced(std::size_t moved);
  std::vector<std::size_t> setsMovedSinceDesignUpdate() const;
  void recordPlacedRows();
  void buildSurfaces();
  void buildFillPieces();

  osg::ref_ptr<osg::Vec3dArray> m_frontBaseCurve;
  osg::ref_ptr<osg::Vec3dArray> m_backBaseCurve;
  std::vector<int> m_frontBaseIndices;
  std::vector<int> m_backBaseIndices;
  osg::ref_ptr<osg::Vec3dArray> m_frontMarginPoints;
  osg::ref_ptr<osg::Vec3dArray> m_backMarginPoints;
  osg::ref_ptr<osg::Vec3dArray> m_frontBasePoints;
  osg::ref_ptr<osg::Vec3dArray> m_backBasePoints;
  osg::ref_ptr<osg::Vec3dArray> m_beginCapCurve;
  osg::ref_ptr<osg::Vec3dArray> m_endCapCurve;
  std::vector<geometry::BoundaryList> m_frontPairBoundaries;
  std::vector<geometry::BoundaryList> m_backPairBoundaries;
  geometry::BoundaryList m_beginCapBoundaries;
  geometry::BoundaryList m_endCapBoundaries;
  std::vector<BorderPointSet*> m_borderSets;
  osg::Group* m_surfaceGroup = nullptr;
  geometry::PieceMap* m_pieceMap = nullptr;
  int m_updateMode = DesignFull;
  std::unique_ptr<GumMesh> m_frontGumMesh;
  std::unique_ptr<GumMesh> m_backGumMesh;
  osg::Vec3d m_printOffset;
  bool m_valid = false;
  Refresh m_refresh = RefreshAll;
  std::size_t m_refreshedTooth = 0;
  // The group that the last design update (modes 0 and 1) built, while the boundaries still are
  // that update's; null after any other update or a failure. Mode 1 refreshes only around a
  // single moved tooth when it writes into this group again.
  osg::observer_ptr<osg::Group> m_designGroup;
  // The group given at construction until the first update: its pieces are those the case was
  // loaded with, built from the rows as placed then.
  osg::observer_ptr<osg::Group> m_loadedGroup;
  // Each set's working rows as that design update (or the construction) found them.
  std::vector<std::array<std::vector<osg::Vec3d>, 4>> m_placedRows;
  // Many rows come back unchanged from update to update; pieces are spanned on worker threads.
  std::unique_ptr<geometry::BoundaryCurveCache> m_boundaryCurves;
  // The pieces of mode `ModelOutput`, over this updater's rows.
  PrintGum m_printGum;
};
