#pragma once

#include "geometry/BoundaryList.h"
#include "geometry/gum/BorderPointSet.h"

#include <osg/Group>
#include <osg/Matrixd>
#include <osg/ref_ptr>

#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class OSGDesignModel;
class PrintGumHelper;
class SurfaceArrayUpdate;

namespace geometry {
class FixedGumSurfaceStore;
}

// The printable gums of one thread's print steps, built apart from the design: per jaw, copies
// of the design's border sets and a gum updater of its own over them, in model-output mode at
// the jaw's print base. The design is only read, so workshops on several threads never meet but
// in the stores of the pieces every step of a jaw has alike, which they may share. With a helper
// program, the workshop's gum pieces are built in a helper process of its own, as they would be
// here; those the helper does not build are built here.
class PrintWorkshop
{
public:
  // The pieces shared per jaw (see `SurfaceArrayUpdate::setFixedSurfaceStore`); null: the
  // workshop's own.
  struct FixedSurfaceStores
  {
    std::shared_ptr<geometry::FixedGumSurfaceStore> upper;
    std::shared_ptr<geometry::FixedGumSurfaceStore> lower;
  };

  // `printBase` per jaw as the gum updater takes it (see `SurfaceArrayUpdate::setPrintBase`);
  // `pieceHelperPath` the gum piece helper program (see `PrintGumHelper`), none when empty;
  // `cancelled` ends the helper's work (the pieces are built here from then on).
  PrintWorkshop(const OSGDesignModel& design, double upperPrintBase, double lowerPrintBase,
                double fixHeight, const FixedSurfaceStores& stores = {},
                const QString& pieceHelperPath = QString(),
                const std::atomic_bool* cancelled = nullptr);
  virtual ~PrintWorkshop();
  PrintWorkshop(const PrintWorkshop&) = delete;
  PrintWorkshop& operator=(const PrintWorkshop&) = delete;

  // Places the jaw's border sets by the poses of their teeth (indexed as the design's tooth
  // list) and rebuilds the jaw's gum pieces; null when the jaw has no gum. The pieces depend on
  // the poses alone, not on the steps built before. May throw what the kernel throws; overridden
  // where a gum the kernel fails on is wanted.
  virtual osg::Group* buildGum(bool upper, const std::vector<osg::Matrixd>& poses);

  // Builds the jaw's base fill at the beginning or end of the arch into the store the workshops
  // share, ahead of the steps that take it from there (see `SurfaceArrayUpdate::prebuildBaseFill`).
  void prebuildBaseFill(bool upper, bool begin);

  // How many gum pieces the helper built so far; 0 without one.
  int helperPieceCount() const;

private:
  struct Jaw
  {
    std::vector<BorderPointSet> sets;
    std::vector<int> toothOfSet; // index in the design's tooth list; -1 when none
    geometry::PieceMap pieces;
    osg::ref_ptr<osg::Group> group;
    std::unique_ptr<SurfaceArrayUpdate> updater;
  };

  void setUp(Jaw& jaw, const OSGDesignModel& design, bool upper, double printBase, double fixHeight,
             const std::shared_ptr<geometry::FixedGumSurfaceStore>& store);

  // Serves both jaws; null without a helper program.
  std::unique_ptr<PrintGumHelper> m_pieceHelper;
  Jaw m_upper;
  Jaw m_lower;
};
