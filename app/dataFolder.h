#pragma once

namespace app {

// Removes the program's data folder (crash records, report copies) with everything in it, but
// only when it is clearly our own folder inside the user's data home, so an odd environment can
// never point the removal at shared data. True when a folder was removed.
bool removeDataFolder();

} // namespace app
