#pragma once

namespace platform {

// How many cores this process may run on: those of its CPU affinity, at least 1.
int usableCores();

} // namespace platform
