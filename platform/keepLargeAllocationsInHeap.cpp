/*
 * Fixes two process-wide glibc malloc thresholds, which also stops glibc from adjusting them
 * itself.
 */
#include "platform/keepLargeAllocationsInHeap.h"

#include <malloc.h>

namespace platform {

void keepLargeAllocationsInHeap()
{
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
}

} // namespace platform
