#pragma once

#include <QList>
#include <QString>

#include <sys/types.h>

namespace platform {

// The processes whose executable file is named `imageName` (the file name without its folder),
// found in /proc; a process whose executable is hidden from us (another user's) counts when its
// command name matches the first 15 characters of `imageName`.
QList<pid_t> processesNamed(const QString& imageName);

// Warns the user and returns true when two or more processes run the program's own executable
// (the caller then stops what it was about to do); returns false otherwise.
bool checkMultipleInstances();

} // namespace platform
