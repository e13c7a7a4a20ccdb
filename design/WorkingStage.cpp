/*
 * Moves the edited stage between the design's teeth, a working copy and the two stored stage maps.
 * Capturing fills the working copy from the teeth; committing writes that copy, or a pair of empty
 * maps, under one key or takes the key out again. Matrices and attachments change in the same
 * call, so both maps keep the same keys.
 */
#include "design/WorkingStage.h"

#include "design/captureStage.h"
#include "design/renameToothInStages.h"

WorkingStage::WorkingStage(StageMatrices* stageMatrices, StageAttachments* stageAttachments,
                           const MatrixTransformList* designTeeth)
  : m_stageMatrices(stageMatrices)
  , m_stageAttachments(stageAttachments)
  , m_designTeeth(designTeeth)
{}

void WorkingStage::captureCurrentStage()
{
  if (m_designTeeth)
    stages::captureStage(*m_designTeeth, workingMatrices, workingAttachments);
}

void WorkingStage::commitCurrentStage(const QString& lastKey, bool add)
{
  if (add) {
    m_stageMatrices->insert(lastKey, workingMatrices);
    m_stageAttachments->insert(lastKey, workingAttachments);
  } else {
    m_stageMatrices->remove(lastKey);
    m_stageAttachments->remove(lastKey);
  }
}

void WorkingStage::commitEmptyStage(const QString& lastKey, bool add)
{
  if (add) {
    m_stageMatrices->insert(lastKey, StageMatrixMap());
    m_stageAttachments->insert(lastKey, StageAttachmentMap());
  } else {
    m_stageMatrices->remove(lastKey);
    m_stageAttachments->remove(lastKey);
  }
}

void WorkingStage::renameTooth(const QString& from, const QString& to)
{
  // The working copy needs its own call because a stage being edited need not be in the stored
  // maps.
  stages::renameToothInStage(from, to, workingMatrices, workingAttachments);
  stages::renameToothInStages(from, to, *m_stageMatrices, *m_stageAttachments);
}
