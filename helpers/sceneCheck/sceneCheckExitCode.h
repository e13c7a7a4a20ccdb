#pragma once

namespace app {

// How the scene checker reports on the bytes it read. Any other way of ending (a signal, an exit
// code not listed here, e.g. the loader's 127) means the checker itself failed.
enum SceneCheckExitCode : int
{
  sceneCheckNodeRead = 0, // the bytes gave a scene node
  sceneCheckRefused = 3,  // no node: damaged, cut off, empty, or memory beyond the limit
  sceneCheckNoReader = 4  // the scene-graph library's "ive" plugin could not be loaded
};

} // namespace app
