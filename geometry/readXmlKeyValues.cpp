#include "geometry/readXmlKeyValues.h"

#include <QDomDocument>
#include <QIODevice>

namespace geometry {

void readXmlKeyValues(QIODevice* device, QMap<QString, QString>* map, const QStringList& names)
{
  if (!device)
    return;
  QDomDocument document;
  if (map && names.size() >= 4 && document.setContent(device, false) &&
      document.documentElement().tagName() == names.at(0)) {
    const QDomNodeList elements = document.documentElement().elementsByTagName(names.at(1));
    for (int i = 0; i < elements.count(); ++i) {
      const QDomElement element = elements.at(i).toElement();
      const QString key = element.attribute(names.at(2));
      if (!key.isEmpty())
        map->insert(key, element.attribute(names.at(3)));
    }
  }
  device->close();
}

} // namespace geometry
