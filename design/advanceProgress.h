#pragma once

class QProgressDialog;

namespace design {

// Adds `step` to the progress dialog's value and lets Qt process pending events, so the window
// stays painted during a long operation on the GUI thread. A null dialog (tests, batch use)
// only skips the dialog; events are still processed.
void advanceProgress(QProgressDialog* progress, int step);

} // namespace design
