#pragma once

#include <QStringList>

namespace app {

// Remembers the running executable's path. Called once at start-up, before anything can replace
// the file (an update does), so a later restart still finds the program.
void captureProgramPath();
// The path captured above; empty before.
QString programPath();

// Starts the program captured above as a detached process with `arguments` (never through a
// shell). False when no path was captured or the process could not be started.
bool restartProgram(const QStringList& arguments);

} // namespace app
