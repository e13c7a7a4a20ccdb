/*
 * Joins a plain and a hover rule into one style sheet. The hover rule changes only the background;
 * border, radius and padding still come from the plain rule.
 */
#include "scene/styles/setModeButtonStyle.h"

#include <QStringList>
#include <QWidget>

namespace scene {

void setModeButtonStyle(QWidget* widget)
{
  const QStringList fragments{
    QStringLiteral("QPushButton{border-style:none;border-radius:10px;padding:10px;"
                   "background-color:#FFFFFF;}"),
    QStringLiteral("QPushButton:hover{background:qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,"
                   "stop:0 #dadbde,stop:1 #f6f7fa);}"),
  };
  widget->setStyleSheet(fragments.join(QString()));
}

} // namespace scene
