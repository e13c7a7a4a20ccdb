#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class QIODevice;

namespace geometry {

// Parses the device as XML. When its root element's tag is names[0], every element with tag
// names[1] at any depth below it sets map[attribute names[2]] = attribute names[3] (empty when
// missing), in document order, skipping empty keys. A document that does not parse, another
// root tag or fewer than four names adds nothing. The device is closed in every case.
void readXmlKeyValues(QIODevice* device, QMap<QString, QString>* map, const QStringList& names);

} // namespace geometry
