#pragma once

#include <QString>

class QWidget;

namespace styles {

// The style sheets the program's widgets share. Each setter replaces the widget's whole style
// sheet.

// A 16-pixel check-box indicator with the tick images (the rows of the scene tree).
void setCheckBoxStyle(QWidget* widget);

// A 16-pixel check-box indicator with eye images: checked means hidden, so a checked box shows the
// closed eye.
void setVisibilityCheckBoxStyle(QWidget* widget);

// A rounded, borderless push button with a teal to pale cyan gradient (the current design mode).
void setCurrentModeButtonStyle(QWidget* widget);

// A white, rounded, borderless push button that turns light grey under the mouse (a design mode
// that is not the current one).
void setModeButtonStyle(QWidget* widget);

// A horizontal slider style: groove and remaining part 8 px high with radius 4 px in
// `grooveColour`, the part before the handle the same in `playedColour`, and a handle 13 px wide
// with -3 px top and bottom margins, radius 6 px and a radial gradient from white to
// `handleColour`. Colours are style-sheet colour texts.
void setSliderStyle(QWidget* slider, const QString& grooveColour, const QString& playedColour,
                    const QString& handleColour);

// The tool-button styles of the main window's tool bars, chosen by the buttons' object names
// (general, top-radius, bottom-radius, left-radius, right-radius, swap): plain, hovered and
// checked looks with `padding` pixels of padding. A checked button of any group is square with
// a solid gold-brown background.
void setToolBarButtonStyle(QWidget* widget, int padding);

// The style sheet template of an operation tip's frame: %1 is the background colour and %2 the
// border colour, both filled by the caller with QString::arg in that order.
QString tipFrameStyleSheet();

} // namespace styles
