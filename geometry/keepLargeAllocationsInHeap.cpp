/*
 * Asks malloc, for the whole process, for an mmap threshold of 64 MiB and a trim threshold of 128
 * MiB.
 */
#include "geometry/keepLargeAllocationsInHeap.h"

#include <malloc.h>

namespace geometry {

void keepLargeAllocationsInHeap()
{
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
}

} // namespace geometry
