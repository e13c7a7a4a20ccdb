#include "platform/restoreSignalDispositions.h"

#include <csignal>

namespace platform {

void restoreSignalDispositions()
{
  // SIGCHLD: while it is ignored, the system reaps each child the moment it ends. Its exit status
  // is gone before anyone can wait for it, and its process number is free for an unrelated
  // process, which a kill meant for the child would then hit. The scene check is judged by how its
  // checker ended, and an update by the exit status of its administrator step.
  std::signal(SIGCHLD, SIG_DFL);
}

} // namespace platform
