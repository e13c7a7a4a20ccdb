#pragma once

#include "design/StageMaps.h"

#include "geometry/MatrixTransformList.h"

namespace stages {

// How a stage's poses reach the teeth.
enum class PosePrecision
{
  // Each value rounded to single precision first, as the stored stages are applied.
  Single,
  // As held: the working copy of the stage being edited comes back exactly as it was edited.
  Exact,
};

// Puts a stage into the teeth. Each tooth whose name has a usable pose (`isUsablePose`) in
// `matrices` gets that matrix at `precision` and its bound is recomputed; each tooth named in
// `attachments` shows the children after its first (its attachments) whose names the list holds
// (exact, case-sensitive) and hides the others. A tooth missing from a map, or with another number
// of values, keeps that part as it was.
void applyStage(const StageMatrixMap& matrices, const StageAttachmentMap& attachments,
                const MatrixTransformList& teeth, PosePrecision precision = PosePrecision::Single);

} // namespace stages
