/*
 * The constructor copies the state at risk and the destructor writes the copies back, so the guard
 * has to be created before the first change and must not outlive the design, its updaters or the
 * two stage maps, which it holds by plain pointer. The stage maps are copied even without a
 * design; the rest is gathered only when there is one. Tooth matrices go back before the border
 * sets, which are placed from them.
 */
#include "output/ReportStateGuard.h"

#include "design/OSGDesignModel.h"
#include "design/WorkingStage.h"

#include <osg/MatrixTransform>

ReportStateGuard::ReportStateGuard(OSGDesignModel* designModel, StageMatrices* stageMatrices,
                                   StageAttachments* stageAttachments)
  : m_designModel(designModel)
  , m_stageMatrices(stageMatrices)
  , m_stageAttachments(stageAttachments)
  , m_savedMatrices(*stageMatrices)
  , m_savedAttachments(*stageAttachments)
{
  // Without a design the vectors stay empty and `m_workingStage` null, so the destructor restores
  // just the stage maps.
  if (!designModel)
    return;
  m_workingStage = designModel->workingStage();
  if (m_workingStage) {
    m_workingMatrices = m_workingStage->workingMatrices;
    m_workingAttachments = m_workingStage->workingAttachments;
  }
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : designModel->teeth()) {
    if (!tooth)
      continue;
    m_teeth.push_back({ tooth, tooth->getMatrix() });
    m_masks.push_back({ tooth.get(), tooth->getNodeMask() });
    // Direct children only; masks deeper in a tooth are not saved.
    for (unsigned int i = 0; i < tooth->getNumChildren(); ++i)
      m_masks.push_back({ tooth->getChild(i), tooth->getChild(i)->getNodeMask() });
  }
  for (JawDesign* jaw : { &designModel->upperJaw(), &designModel->lowerJaw() }) {
    if (SurfaceArrayUpdate* updater = jaw->gumUpdater.get())
      m_updaters.push_back({ updater, updater->surfaceGroup(), updater->updateMode() });
  }
}

ReportStateGuard::~ReportStateGuard()
{
  *m_stageMatrices = m_savedMatrices;
  *m_stageAttachments = m_savedAttachments;
  // This is the working stage found at construction, even if the design has moved to another
  // since.
  if (m_workingStage) {
    m_workingStage->workingMatrices = m_workingMatrices;
    m_workingStage->workingAttachments = m_workingAttachments;
  }
  for (const ToothState& state : m_teeth) {
    state.tooth->setMatrix(state.matrix);
    state.tooth->dirtyBound();
  }
  for (const NodeState& state : m_masks)
    state.node->setNodeMask(state.mask);
  for (const UpdaterState& state : m_updaters) {
    state.updater->setSurfaceGroup(state.group);
    state.updater->setUpdateMode(state.mode);
    // Needs the tooth loop above to have run, since each set is transformed by its tooth's
    // restored matrix.
    for (BorderPointSet* set : state.updater->borderSets()) {
      if (set && set->toothNode)
        set->transform(set->toothNode->getMatrix());
    }
  }
}
