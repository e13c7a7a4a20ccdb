#pragma once

class MainWindow;

// Faults on purpose, for the crash tests; compiled only into the test build of the program.
// The environment chooses: SORVANE_TEST_FAULT is "early", "gui", "worker" or "allocator".
namespace faultTrigger {

// "early": a fault on the GUI thread before any window exists.
void beforeMainWindow();

// "gui", "worker" or "allocator": once the case named on the command line is open (at once
// without one) and the file SORVANE_TEST_FAULT_GATE exists, removes that file (so a restarted
// program does not fault again), adds SORVANE_TEST_FAULT_EDIT as the treatment opinion when it
// is set, and faults on the GUI thread, on a worker thread, or on the GUI thread inside the
// allocator (heap corruption that glibc aborts on, its lock held).
void afterStartUp(MainWindow& window);

} // namespace faultTrigger
