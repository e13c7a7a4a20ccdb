#pragma once

#include <QString>

namespace platform {

// Whether the program may write a file it names itself (a print step, a screenshot, a report
// copy, a recovery copy) at `path`: nothing is there yet, or a regular file that is the folder's
// own entry. A link (also one that leads nowhere), a folder, a pipe or a device in its place is
// refused, so that writing never reaches a file elsewhere; a case folder received from someone
// else may carry such entries.
bool isOwnFolderEntry(const QString& path);

// Whether `path` is a folder itself, not a link to one.
bool isOwnFolder(const QString& path);

} // namespace platform
