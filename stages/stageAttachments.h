#pragma once

#include "stages/StageMaps.h"

#include "geometry/MatrixTransformList.h"

#include <QString>

// What a change of the stage set does to the attachments on the teeth (children after a tooth's
// first, its mesh; node mask 1 shown, 0 hidden).
namespace stages {

// The name of the copy of attachment `attachment` kept into a new stage on tooth `tooth`, which
// has `childCount` children before the copy is added: the tooth name, "_", the third field of
// the attachment name split at "_" (its last field when it has fewer), "_unedit_attach" and
// the child count. "teeth_UL3_attach1" on a tooth of two children gives
// "teeth_UL3_attach1_unedit_attach2".
QString keptAttachmentName(const QString& tooth, const QString& attachment, int childCount);

// A new stage keeps the attachments shown now: every shown attachment (`OSGAttachmentModel`)
// gets a shown copy added as its tooth's last child, named by `keptAttachmentName` and coloured
// as kept (0.5, 0.5, 1), and is hidden itself, so that the earlier stage keeps its own.
void keepShownAttachments(const MatrixTransformList& teeth);

// A new stage starts without attachments: every shown child after a tooth's first is hidden.
void hideShownAttachments(const MatrixTransformList& teeth);

// Removes a dropped stage's own attachments: the children that `own` lists for each tooth,
// except those that a stage of `remaining` still lists for that tooth (they would vanish from
// that stage too).
void removeStageAttachments(const MatrixTransformList& teeth, const StageAttachmentMap& own,
                            const StageAttachments& remaining);

} // namespace stages
