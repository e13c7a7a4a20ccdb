#include "PermissionBitsApply.h"

#include <sys/syscall.h>
#include <unistd.h>

// Only the effective set is narrowed: the permitted set keeps the two capabilities, so the
// destructor can take them back.
PermissionBitsApply::PermissionBitsApply()
{
  if (syscall(SYS_capget, &m_header, m_before) != 0)
    return;
  __user_cap_data_struct without[_LINUX_CAPABILITY_U32S_3] = { m_before[0], m_before[1] };
  without[0].effective &= ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH));
  m_dropped = syscall(SYS_capset, &m_header, without) == 0;
}

PermissionBitsApply::~PermissionBitsApply()
{
  if (m_dropped)
    syscall(SYS_capset, &m_header, m_before);
}
