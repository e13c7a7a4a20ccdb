#pragma once

#include <linux/capability.h>

// Root reads and writes any file whatever its permissions say. While this lives, the calling
// thread reads, writes and searches by the permission bits, as any other user does; threads it
// starts meanwhile inherit that and keep it. Where the thread has no such privilege it changes
// nothing.
class PermissionBitsApply
{
public:
  PermissionBitsApply();
  ~PermissionBitsApply();
  PermissionBitsApply(const PermissionBitsApply&) = delete;
  PermissionBitsApply& operator=(const PermissionBitsApply&) = delete;

private:
  __user_cap_header_struct m_header{ _LINUX_CAPABILITY_VERSION_3, 0 };
  __user_cap_data_struct m_before[_LINUX_CAPABILITY_U32S_3]{};
  bool m_dropped = false;
};
