#pragma once

#include "design/StageMaps.h"

#include "geometry/MatrixTransformList.h"

namespace stages {

// Records the teeth as they stand into a stage's maps: for every tooth, in list order, its
// matrix (16 values) and the names of its children after the first that are shown (node mask not
// 0), in child order. Entries of these teeth are replaced; entries of other names stay.
void captureStage(const MatrixTransformList& teeth, StageMatrixMap& matrices,
                  StageAttachmentMap& attachments);

} // namespace stages
