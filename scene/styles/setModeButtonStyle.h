#pragma once

class QWidget;

namespace scene {

// A white, rounded, borderless push button that turns light grey under the mouse (a design mode
// that is not the current one). Replaces the widget's whole style sheet.
void setModeButtonStyle(QWidget* widget);

} // namespace scene
