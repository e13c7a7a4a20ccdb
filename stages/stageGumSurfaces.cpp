/*
 * Provides the gum pieces of the animation states, from the design's stored groups for the initial
 * state and from its live gum updaters for each stage. buildStageGumSurfaces borrows the updaters:
 * it points them at temporary groups, moves the border sets to the stage's poses, updates, and
 * sorts the output by name. That leaves the design's updaters and border sets on the last stage
 * built, so restoreGumUpdaters has to run once the stages are done.
 */
#include "stages/stageGumSurfaces.h"

#include "stages/gumMorph.h"
#include "stages/storedPose.h"

#include "design/OSGDesignModel.h"
#include "design/buildStoredGumSurfaces.h"
#include "geometry/occt/createGumFillSurface.h"
#include "geometry/toothNameLayout.h"


#include <algorithm>

namespace stages {
namespace {

void transformBorderSets(JawDesign& jaw, const QString& code, const osg::Matrixd& matrix)
{
  for (const std::unique_ptr<BorderPointSet>& set : jaw.borderSets) {
    if (set && set->code == code)
      set->transform(matrix);
  }
}

} // namespace

void buildInitialGumSurfaces(const OSGDesignModel* design, osg::Group* upperMain,
                             osg::Group* lowerMain, osg::Group* upperCT, osg::Group* lowerCT)
{
  const design::GumPieceTargets targets{ upperMain, lowerMain, QString(), QString() };
  std::vector<design::StoredGumPiece> pieces;
  for (const osg::ref_ptr<osg::Group>& stored : design->backupGumGroups())
    design::planStoredGumPieces(stored.get(), targets, pieces);
  // The pieces the design does not keep are rebuilt with every stage, so they are not built here.
  pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                              [](const design::StoredGumPiece& piece) { return !piece.mapped; }),
               pieces.end());
  // A top piece still points at the main group it was planned for, which tells its jaw: upperMain
  // leads to upperCT, otherwise lowerCT. This has to happen before the pieces are spanned.
  for (design::StoredGumPiece& piece : pieces) {
    if (piece.name.startsWith(QLatin1String("gumsurfaceC_T_")))
      piece.surface = piece.surface == upperMain ? upperCT : lowerCT;
  }
  design::spanStoredGumPieces(pieces, geometry::stageGumGrid);
}

void buildStageGumSurfaces(OSGDesignModel* design, const StageMatrixMap& stage,
                           GumStateLists& lists,
                           const std::vector<osg::ref_ptr<osg::MatrixTransform>>& teeth)
{
  osg::ref_ptr<osg::Group> upperSurfaces = new osg::Group;
  osg::ref_ptr<osg::Group> lowerSurfaces = new osg::Group;
  JawDesign& upper = design->upperJaw();
  JawDesign& lower = design->lowerJaw();
  if (upper.gumUpdater)
    upper.gumUpdater->setSurfaceGroup(upperSurfaces.get());
  if (lower.gumUpdater)
    lower.gumUpdater->setSurfaceGroup(lowerSurfaces.get());

  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth) {
    const QString name = QString::fromStdString(tooth->getName());
    const auto pose = stage.constFind(name);
    // The border sets of a skipped tooth stay where they were, which may be the pose of the stage
    // built before.
    if (pose == stage.constEnd() || !isUsablePose(pose.value()))
      continue;
    const osg::Matrixd matrix(narrowedPose(pose.value()));
    const QString code = name.mid(geometry::toothJawIndex, geometry::toothCodeLength);
    transformBorderSets(upper, code, matrix);
    transformBorderSets(lower, code, matrix);
  }
  // Updating waits until the border sets of all posed teeth have moved, so no surface is built
  // from a mix of two stages.
  if (upper.gumUpdater)
    upper.gumUpdater->update();
  if (lower.gumUpdater)
    lower.gumUpdater->update();

  osg::ref_ptr<osg::Group> states[4] = { new osg::Group, new osg::Group, new osg::Group,
                                         new osg::Group };
  splitGumSurfaces(upperSurfaces.get(), lowerSurfaces.get(), states[0].get(), states[1].get(),
                   states[2].get(), states[3].get());
  // Each call adds one group to each list, even an empty one, so an index means the same stage in
  // all four. Top groups sit at 2 and 3 in `states`.
  lists.upperMain.push_back(states[0]);
  lists.upperTop.push_back(states[2]);
  lists.lowerMain.push_back(states[1]);
  lists.lowerTop.push_back(states[3]);
}

void restoreGumUpdaters(OSGDesignModel* design)
{
  for (JawDesign* jaw : { &design->upperJaw(), &design->lowerJaw() }) {
    if (jaw->gumUpdater)
      jaw->gumUpdater->setSurfaceGroup(jaw->surface.get());
    // Sets without a tooth node have no matrix to return to and are left as they are.
    for (const std::unique_ptr<BorderPointSet>& set : jaw->borderSets) {
      if (set && set->toothNode)
        set->transform(set->toothNode->getMatrix());
    }
  }
}

void copyFixedGumPieces(const osg::Group* surface, osg::Group* into)
{
  for (unsigned int i = 0; surface && i < surface->getNumChildren(); ++i) {
    const osg::Node* piece = surface->getChild(i);
    const std::string& name = piece->getName();
    // The deep copy gives `into` its own geometry, independent of later changes to `surface`. A
    // null `surface` adds nothing.
    if (name.find("gumsurfaceC_B_") != std::string::npos ||
        name.find("gumsurfaceFill_Begin") != std::string::npos ||
        name.find("gumsurfaceFill_End") != std::string::npos)
      into->addChild(static_cast<osg::Node*>(piece->clone(osg::CopyOp::DEEP_COPY_ALL)));
  }
}

} // namespace stages
