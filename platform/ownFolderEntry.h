#pragma once

#include <QString>

namespace platform {

// Whether the program may put a file it names itself (a print step, a screenshot, a report copy,
// a recovery copy) at `path`, or remove one: nothing is there yet, or a regular file that is the
// folder's own entry. A link (also one that leads nowhere), a folder, a pipe or a device in its
// place is refused, so that nothing reaches a file elsewhere; a case folder received from
// someone else may carry such entries. The answer holds for the moment asked: OwnFileWriter
// writes by rename, so a link put there afterwards is still never written through.
bool isOwnFolderEntry(const QString& path);

// Where a file the user keeps by name lives (the open case, the desktop's list of default
// programs): a link there is the user's own way of keeping the file elsewhere, so the file the
// link leads to is the one to replace, and the link stays. Anything else, a link leading nowhere
// included, is returned as it is, for the writer to judge.
QString followedUserFile(const QString& path);

// Whether `path` is a folder itself, not a link to one.
bool isOwnFolder(const QString& path);

} // namespace platform
