#pragma once

#include "geometry/BoundaryList.h"

#include <osg/Array>
#include <osg/Vec4f>
#include <osg/ref_ptr>

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BorderPointSet;

namespace geometry {
class BoundaryCurveCache;
class FixedGumSurfaceStore;
} // namespace geometry

namespace osg {
class Geode;
class Group;
} // namespace osg

// The printable gum of one jaw over the rows of its gum updater's last update: every piece closed
// by the base plane, the top pieces raised in the middle towards the teeth, bottom pieces, base
// fills at both ends of the arch and the cuts that close the gum between cap and fill, placed
// under the updater's surface group.
class PrintGum
{
public:
  // What a build reads of the updater (see `SurfaceArrayUpdate` for each): the border sets in
  // arch order, the group the pieces go to, the fixed base and cap curves, the boundaries of the
  // last update and the curves spanned lately. Every member refers to the updater's own, so the
  // rows live no longer than the call they are handed to.
  struct Rows
  {
    const std::vector<BorderPointSet*>& borderSets;
    osg::Group* surfaceGroup;
    const osg::Vec3dArray* frontBaseCurve;
    const osg::ref_ptr<osg::Vec3dArray>& beginCapCurve;
    const osg::ref_ptr<osg::Vec3dArray>& endCapCurve;
    const std::vector<geometry::BoundaryList>& frontPairBoundaries;
    const std::vector<geometry::BoundaryList>& backPairBoundaries;
    const geometry::BoundaryList& beginCapBoundaries;
    const geometry::BoundaryList& endCapBoundaries;
    geometry::BoundaryCurveCache& boundaryCurves;
  };

  // Builds a piece (`geometry::createPrintGumSurface` of its rows and cuts) elsewhere, such as
  // in a helper process; nothing when it did not, and the piece is then built here.
  using PieceBuild = std::function<std::optional<osg::ref_ptr<osg::Geode>>(
    const geometry::BoundaryList&, const std::vector<osg::Vec4f>&)>;

  // With a fixed store of its own and every piece built here.
  PrintGum();
  ~PrintGum();
  PrintGum(const PrintGum&) = delete;
  PrintGum& operator=(const PrintGum&) = delete;

  // How far the middle of each top piece is raised towards the teeth (mm).
  void setCrestHeight(double height) { m_crestHeight = height; }
  // Bottoms and base fills come from this store, which print gums of the same jaw on other
  // threads may share; null keeps the store in use.
  void setFixedSurfaceStore(std::shared_ptr<geometry::FixedGumSurfaceStore> store);
  // Pieces are handed to `build` first.
  void setPieceBuild(PieceBuild build) { m_pieceBuild = std::move(build); }

  // Builds every piece from `rows`; a failing piece is logged and skipped, the others are
  // still built.
  void build(const Rows& rows) const;

  // Builds the base fill at the beginning or end of the arch into the fixed store ahead of the
  // builds that take it from there. A failure is logged, and the build that needs the piece
  // builds it again.
  void prebuildBaseFill(const Rows& rows, bool begin) const;

private:
  // The base fill at one end of the arch: its name, rows and the end's cut.
  struct BaseFill
  {
    QString name;
    geometry::BoundaryList rows;
    osg::Vec4f cut;
  };
  static BaseFill baseFill(const Rows& rows, bool begin);
  void buildEnds(const Rows& rows) const;
  osg::ref_ptr<osg::Geode> surface(const Rows& rows, const geometry::BoundaryList& boundaries,
                                   const std::vector<osg::Vec4f>& cuts) const;
  void placePiece(const Rows& rows, const QString& name, const geometry::BoundaryList& boundaries,
                  const std::vector<osg::Vec4f>& cuts, bool overFixedCurves = false) const;

  double m_crestHeight = 0.0;
  // The bottoms and base fills. They span only the fixed base and cap curves, so every printable
  // gum of the jaw has them alike, and building them was a good part of an update.
  std::shared_ptr<geometry::FixedGumSurfaceStore> m_fixedSurfaceStore;
  PieceBuild m_pieceBuild;
};
