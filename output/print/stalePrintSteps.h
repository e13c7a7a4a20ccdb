#pragma once

#include <QString>
#include <QStringList>

struct PrintRange;

namespace output {

// Takes an earlier export's set out of the way of a new one into the same folder: removes the
// print files named as `printFilePath` names them under `prefix` (either jaw, any step) that an
// export of `range` does not write, so that no obsolete last step stays beside the new set.
// Only regular files go; every other entry of the folder is left as it is. Returns the files
// that could not be removed.
QStringList removeStalePrintSteps(const QString& folder, const QString& prefix,
                                  const PrintRange& range);

} // namespace output
