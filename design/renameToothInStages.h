#pragma once

#include "design/StageMaps.h"

namespace stages {

// Moves the entries of a tooth whose node was renamed (locking or excluding a tooth renames its
// node) from `from` to `to` in every stage of both maps, so that applying a stored stage still
// finds the tooth. A stage without an entry for `from` is left as it is; an entry already under
// `to` is replaced. Attachment names in the lists are not touched: the attachment nodes keep
// their names.
void renameToothInStages(const QString& from, const QString& to, StageMatrices& matrices,
                         StageAttachments& attachments);

// The same for the maps of a single stage (the working stage).
void renameToothInStage(const QString& from, const QString& to, StageMatrixMap& matrices,
                        StageAttachmentMap& attachments);

} // namespace stages
