#pragma once

#include "design/StageMaps.h"

#include <QVector>

class WorkingStage;

// The stages of a case as the animation plays them, in stage order: the stored stages, then the
// stage being edited (the working copy), with one step count each.
struct StageSequence
{
  QVector<StageMatrixMap> poses;
  QVector<StageAttachmentMap> attachments;
  QVector<double> stepCounts;

  int stageCount() const { return poses.size(); }
};

// The sequence of the stored stages (walked by `stages::stageKeysInOrder`) and the working copy.
// Step counts that do not come one per stage are replaced by equal ones.
StageSequence stageSequence(const StageMatrices& stageMatrices,
                            const StageAttachments& stageAttachments, const WorkingStage& working,
                            const QVector<double>& stepCounts);
