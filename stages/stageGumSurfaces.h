#pragma once

#include "design/StageMaps.h"

#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include <vector>

class OSGDesignModel;

namespace stages {

// One list of animation gum states: one group of pieces per state, in keyframe order.
using GumStateList = std::vector<osg::ref_ptr<osg::Group>>;

// The four gum state lists of the animation: main pieces (front, back, edge) and top pieces of
// each jaw.
struct GumStateLists
{
  GumStateList upperMain;
  GumStateList upperTop;
  GumStateList lowerMain;
  GumStateList lowerTop;
};

// The gum of the untreated case, rebuilt on the stage grid from the design's stored gum points
// ("BACKUP" groups): an end group of four rows gives its edge piece, a gap group of eight rows
// its front, back and top pieces (upper when its name holds "UL" or "UR"). Groups that
// `design::planStoredGumPieces` refuses, and pieces the kernel cannot span, are left out.
void buildInitialGumSurfaces(const OSGDesignModel* design, osg::Group* upperMain,
                             osg::Group* lowerMain, osg::Group* upperCT, osg::Group* lowerCT);

// Appends the gum of one stage to each list: the design's gum updaters, pointed at groups of
// their own, rebuild the gum with every tooth of `teeth` posed as `stage` holds it (poses
// narrowed to single precision; a tooth the stage lacks keeps the pose of the stage before).
// The caller puts the updaters in stage mode first and restores them afterwards
// (`restoreGumUpdaters`).
void buildStageGumSurfaces(OSGDesignModel* design, const StageMatrixMap& stage,
                           GumStateLists& lists,
                           const std::vector<osg::ref_ptr<osg::MatrixTransform>>& teeth);

// The design's gum updaters back in design use: writing into the design's gum groups, with the
// border sets placed by the teeth as they stand.
void restoreGumUpdaters(OSGDesignModel* design);

// Deep copies of the pieces of `surface` that no stage update makes (base cuts and fills),
// added to `into`. A null surface adds nothing.
void copyFixedGumPieces(const osg::Group* surface, osg::Group* into);

} // namespace stages
