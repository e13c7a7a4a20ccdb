#pragma once

#include <QString>

namespace app {

// The program's data folder (crash records, report copies): the user's application data location.
QString dataFolder();

// Removes the program's data folder (crash records, report copies) with everything in it, but
// only when it is clearly our own folder inside the user's data home, so an odd environment can
// never point the removal at shared data. True when a folder was removed.
bool removeDataFolder();

} // namespace app
