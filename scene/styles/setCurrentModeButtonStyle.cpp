/*
 * Sets one QPushButton rule without hover or checked variants, so the button keeps the same look
 * under the mouse.
 */
#include "scene/styles/setCurrentModeButtonStyle.h"

#include <QWidget>

namespace scene {

void setCurrentModeButtonStyle(QWidget* widget)
{
  widget->setStyleSheet(
    QStringLiteral("QPushButton{border-style:none;border-radius:10px;padding:10px;"
                   "background:qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,"
                   "stop:0 #66cccc,stop:1 #bbffff);}"));
}

} // namespace scene
