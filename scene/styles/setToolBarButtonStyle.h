#pragma once

class QWidget;

namespace scene {

// The tool-button styles of the main window's tool bars, chosen by the buttons' object names
// (general, top-radius, bottom-radius, left-radius, right-radius, swap): plain, hovered and
// checked looks with `padding` pixels of padding. A checked button of any group is square with
// a solid gold-brown background. Replaces the whole style sheet.
void setToolBarButtonStyle(QWidget* widget, int padding);

} // namespace scene
