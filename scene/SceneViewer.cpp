#include "scene/SceneViewer.h"

void SceneViewer::setUpThreading()
{
  if (getThreadingModel() != SingleThreaded)
    return;
  // The library's own step would also set processor affinity for single-threaded viewers,
  // which would tie the whole GUI thread to one core.
  if (areThreadsRunning())
    stopThreading();
  else
    startThreading();
}
