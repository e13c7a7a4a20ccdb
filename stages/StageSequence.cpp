/*
 * Each stored stage adds one pose map and one attachment map under the same index, an empty
 * attachment map where the key has none, and the working copy comes last.
 */
#include "stages/StageSequence.h"

#include "design/WorkingStage.h"
#include "stages/stageKey.h"

StageSequence stageSequence(const StageMatrices& stageMatrices,
                            const StageAttachments& stageAttachments, const WorkingStage& working,
                            const QVector<double>& stepCounts)
{
  StageSequence sequence;
  for (const QString& key : stages::stageKeysInOrder(stageMatrices.keys())) {
    sequence.poses.append(stageMatrices.value(key));
    sequence.attachments.append(stageAttachments.value(key));
  }
  sequence.poses.append(working.workingMatrices);
  sequence.attachments.append(working.workingAttachments);
  sequence.stepCounts = stepCounts;
  // With three stored stages there are four poses, so a list of three counts is dropped whole and
  // becomes {1, 1, 1, 1}.
  if (sequence.stepCounts.size() != sequence.poses.size())
    sequence.stepCounts = QVector<double>(sequence.poses.size(), 1.0);
  return sequence;
}
