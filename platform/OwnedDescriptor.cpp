#include "platform/OwnedDescriptor.h"

#include <unistd.h>

namespace platform {

void OwnedDescriptor::reset(int fd)
{
  // Not retried on EINTR: Linux has released the descriptor by then, and a retry could close
  // one another thread has just been given.
  if (m_fd >= 0)
    ::close(m_fd);
  m_fd = fd < 0 ? -1 : fd;
}

} // namespace platform
