/*
 * Returns a template that is not valid as a style sheet until both markers are filled.
 */
#include "scene/styles/tipFrameStyleSheet.h"

namespace scene {

QString tipFrameStyleSheet()
{
  return QStringLiteral(
    "QWidget{background-color:%1;border:1px solid %2;border-top:0;"
    "border-bottom-left-radius:3px;border-bottom-right-radius:3px;background-image: url();}");
}

} // namespace scene
