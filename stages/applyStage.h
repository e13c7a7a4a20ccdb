#pragma once

#include "stages/StageMaps.h"

#include "geometry/MatrixTransformList.h"

namespace stages {

// Puts a stage into the teeth. Each tooth whose name has a usable pose (`isUsablePose`) in
// `matrices` gets
// that matrix, each value first rounded to single precision as the stored poses are, and its
// bound is recomputed; each tooth named in `attachments` shows the children after its first
// (its attachments) whose names the list holds (exact, case-sensitive) and hides the others.
// A tooth missing from a map, or with another number of values, keeps that part as it was.
void applyStage(const StageMatrixMap& matrices, const StageAttachmentMap& attachments,
                const MatrixTransformList& teeth);

} // namespace stages
