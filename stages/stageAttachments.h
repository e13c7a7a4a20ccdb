#pragma once

#include "design/StageMaps.h"

#include "geometry/MatrixTransformList.h"

#include <QString>

// What a change of the stage set does to the attachments on the teeth (children after a tooth's
// first, its mesh; node mask 1 shown, 0 hidden).
namespace stages {

// The name of the copy of attachment `attachment` kept into a new stage on `tooth`: the tooth
// name, "_", the third field of the attachment name split at "_" (its last field when it has
// fewer), "_unedit_attach" and the smallest number that no child of the tooth carries with that
// stem yet. A name taken from the child count would come back once a kept copy was deleted,
// and two stages would then list one node. "teeth_UL3_attach1" on a tooth without kept copies
// gives "teeth_UL3_attach1_unedit_attach1".
QString keptAttachmentName(const osg::MatrixTransform& tooth, const QString& attachment);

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
