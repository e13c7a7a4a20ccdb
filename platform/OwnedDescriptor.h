#pragma once

#include <utility>

namespace platform {

// A file descriptor this object alone closes, when it goes or is given another.
class OwnedDescriptor
{
public:
  OwnedDescriptor() = default;
  // Takes `fd`; none when it is negative.
  explicit OwnedDescriptor(int fd)
    : m_fd(fd < 0 ? -1 : fd)
  {}
  ~OwnedDescriptor() { reset(); }
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
  OwnedDescriptor(OwnedDescriptor&& other) noexcept
    : m_fd(other.release())
  {}
  OwnedDescriptor& operator=(OwnedDescriptor&& other) noexcept
  {
    if (this != &other)
      reset(other.release());
    return *this;
  }

  bool isOpen() const { return m_fd >= 0; }
  // The descriptor, still owned here; -1 when none.
  int get() const { return m_fd; }
  // The descriptor, owned by the caller from now on.
  int release() { return std::exchange(m_fd, -1); }
  // Closes the descriptor held and takes `fd` instead.
  void reset(int fd = -1);

private:
  int m_fd = -1;
};

} // namespace platform
