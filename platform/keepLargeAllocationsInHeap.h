#pragma once

namespace platform {

// Has the allocator keep blocks of up to 64 MiB in the heap and give freed memory back to the
// system only past 128 MiB. The kernel work of the helper programs takes and frees arrays of
// megabytes time and again (a fillet's blend approximation zeroes them at every step); with the
// allocator's defaults each is a fresh mapping whose pages fault in anew, which takes a fifth or
// more off a helper's time. What is computed stays byte for byte the same.
void keepLargeAllocationsInHeap();

} // namespace platform
