#pragma once

#include "design/StageMaps.h"

#include <QVector>

class StageManageWidget;

// The stages of a treatment as the print export reads them, in stage order with the stage being
// edited last: its step count, tooth poses and shown attachments.
struct PrintStages
{
  QVector<double> stepCounts;
  QVector<StageMatrixMap> matrices;
  QVector<StageAttachmentMap> attachments;

  int count() const { return int(stepCounts.size()); }
};

// The stages of the open case: the stored ones under the keys of the widget's tabs, then the
// working copy. A stored stage missing from the maps gives empty maps (its teeth keep the pose
// before it and show no attachments).
PrintStages printStagesOf(StageManageWidget& widget, const StageMatrices& matrices,
                          const StageAttachments& attachments);
