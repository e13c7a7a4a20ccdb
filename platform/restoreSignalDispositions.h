#pragma once

namespace platform {

// Puts back the signal dispositions this program relies on, whatever the process that started
// it left them at (an ignored signal stays ignored across exec). Call first thing in main of
// every program of ours that starts children, before any thread or child exists.
void restoreSignalDispositions();

} // namespace platform
