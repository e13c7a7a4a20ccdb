/*
 * Sets a check-box style whose images come from the Qt resources.
 */
#include "scene/styles/setCheckBoxStyle.h"

#include "resources/registerResources.h"

#include <QStringList>
#include <QWidget>

namespace scene {

void setCheckBoxStyle(QWidget* widget)
{
  // Registered before the style sheet is set, since its url() entries are looked up in the
  // resource system.
  resources::registerResources();
  const QStringList fragments{
    QStringLiteral("QCheckBox::indicator {width:16px;height: 16px;}"),
    QStringLiteral("QCheckBox::indicator:checked {image: url(:/Resources/checked-24px.svg); }"
                   "QCheckBox::indicator:unchecked{ image: url(:/Resources/unchecked-24px.svg); }"),
  };
  widget->setStyleSheet(fragments.join(QString()));
}

} // namespace scene
