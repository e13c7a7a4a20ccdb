#pragma once

class QWidget;

namespace scene {

// A rounded, borderless push button with a teal to pale cyan gradient (the current design mode).
// Replaces the widget's whole style sheet.
void setCurrentModeButtonStyle(QWidget* widget);

} // namespace scene
