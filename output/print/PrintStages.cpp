/*
 * Gathers the stored stages by tab key, then the working copy, into parallel lists where one index
 * means one stage.
 */
#include "output/print/PrintStages.h"

#include "design/WorkingStage.h"
#include "stages/StageManageWidget.h"
#include "stages/stageKey.h"

PrintStages printStagesOf(StageManageWidget& widget, const StageMatrices& matrices,
                          const StageAttachments& attachments)
{
  PrintStages stages;
  stages.stepCounts = widget.stepCounts(true);
  const int tabs = widget.count();
  // With 3 tabs, s runs over 1 and 2 and reads tabs 0 and 1; the last tab's stage comes from the
  // working copy below.
  for (int s = 1; s < tabs; ++s) {
    const QString key = stages::stageKey(s, widget.tabText(s - 1));
    stages.matrices << matrices.value(key);
    stages.attachments << attachments.value(key);
  }
  stages.matrices << widget.workingStage().workingMatrices;
  stages.attachments << widget.workingStage().workingAttachments;
  // Counts and stages must agree; a widget without stored stages gives one of each.
  stages.stepCounts.resize(stages.matrices.size());
  return stages;
}
