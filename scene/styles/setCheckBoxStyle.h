#pragma once

class QWidget;

namespace scene {

// A 16-pixel check-box indicator with the tick images (the rows of the scene tree).
// Replaces the widget's whole style sheet.
void setCheckBoxStyle(QWidget* widget);

} // namespace scene
