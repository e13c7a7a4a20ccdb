#pragma once

class QProgressDialog;

namespace design {

// Adds `step` to the progress dialog's value and lets Qt process pending events, so the window
// stays painted during a long operation on the GUI thread. A null dialog (tests, batch use)
// only skips the dialog; events are still processed.
void advanceProgress(QProgressDialog* progress, int step);
// Sets the progress dialog's value to `value`, then the same as advanceProgress.
void reachProgress(QProgressDialog* progress, int value);

} // namespace design
