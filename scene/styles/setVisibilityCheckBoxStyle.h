#pragma once

class QWidget;

namespace scene {

// A 16-pixel check-box indicator with eye images: checked means hidden, so a checked box shows the
// closed eye. Replaces the widget's whole style sheet.
void setVisibilityCheckBoxStyle(QWidget* widget);

} // namespace scene
