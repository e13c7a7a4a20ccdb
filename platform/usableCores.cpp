/*
 * Counts the CPUs in the calling thread's affinity mask, with Qt's thread count as the fallback
 * when the mask cannot be read.
 */
#include "platform/usableCores.h"

#include <QThread>

#include <sched.h>

namespace platform {

int usableCores()
{
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0)
    return CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
  const int ideal = QThread::idealThreadCount();
  return ideal > 0 ? ideal : 1;
}

} // namespace platform
