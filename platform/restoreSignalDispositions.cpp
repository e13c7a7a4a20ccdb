#include "platform/restoreSignalDispositions.h"

#include <csignal>

namespace platform {

void restoreSignalDispositions()
{
  // SIGCHLD: while it is ignored, the system reaps every child the moment it ends, so no exit
  // status can be waited for, and the number of a child reaped that way may go to an unrelated
  // process before we kill it. The scene check, the helpers and the administrator step of an
  // update are judged by how their process ended.
  std::signal(SIGCHLD, SIG_DFL);
}

} // namespace platform
