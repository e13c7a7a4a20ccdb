#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class QIODevice;

namespace geometry {

// How much XML a reader accepts: elements nested deeper than `maxDepth` (the root is at depth 1)
// or a document longer than `maxBytes` fail the whole document.
struct XmlLimits
{
  int maxDepth = 32;
  qint64 maxBytes = 4 * 1024 * 1024;
};

// Reads the device as XML. When its root element's tag is names[0], every element with tag
// names[1] at any depth below it sets map[attribute names[2]] = attribute names[3] (empty when
// missing), in document order, skipping empty keys. A document that does not parse or passes
// the limits, another root tag or fewer than four names adds nothing. The device is read as a
// stream, never held whole, and closed in every case.
void readXmlKeyValues(QIODevice* device, QMap<QString, QString>* map, const QStringList& names,
                      const XmlLimits& limits = {});

} // namespace geometry
