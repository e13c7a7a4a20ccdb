/*
 * Sets a check-box style with one image per state, the unchecked state showing the visible-node
 * image.
 */
#include "scene/styles/setVisibilityCheckBoxStyle.h"

#include "resources/registerResources.h"

#include <QStringList>
#include <QWidget>

namespace scene {

void setVisibilityCheckBoxStyle(QWidget* widget)
{
  // The url() entries below name Qt resources, so these must be registered before the sheet is
  // set.
  resources::registerResources();
  const QStringList fragments{
    QStringLiteral("QCheckBox::indicator {width:16px;height: 16px;}"),
    QStringLiteral(
      "QCheckBox::indicator:checked {image: url(:/Resources/node-unvisibility-24px.svg); }"
      "QCheckBox::indicator:unchecked{ image: url(:/Resources/node-visibility-24px.svg); }"),
  };
  widget->setStyleSheet(fragments.join(QString()));
}

} // namespace scene
