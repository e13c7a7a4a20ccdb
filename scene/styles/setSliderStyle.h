#pragma once

class QString;
class QWidget;

namespace scene {

// A horizontal slider style: groove and remaining part 8 px high with radius 4 px in
// `grooveColour`, the part before the handle the same in `playedColour`, and a handle 13 px wide
// with -3 px top and bottom margins, radius 6 px and a radial gradient from white to
// `handleColour`. Colours are style-sheet colour texts. Replaces the whole style sheet.
void setSliderStyle(QWidget* slider, const QString& grooveColour, const QString& playedColour,
                    const QString& handleColour);

} // namespace scene
