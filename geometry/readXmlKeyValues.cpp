/*
 * Collects key and value pairs from an XML stream in a temporary list and copies them to the map
 * only after the whole document has been read without error, so a failure partway leaves the map
 * unchanged.
 */
#include "geometry/readXmlKeyValues.h"

#include <QIODevice>
#include <QXmlStreamReader>

namespace geometry {

namespace {

// The pairs of a whole document, or false when it must add nothing.
bool readPairs(QIODevice* device, const QStringList& names, const XmlLimits& limits,
               QList<QPair<QString, QString>>* pairs)
{
  if (!device->isSequential() && device->size() > limits.maxBytes)
    return false;
  QXmlStreamReader reader(device);
  int depth = 0;
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (device->pos() > limits.maxBytes)
      return false;
    if (token == QXmlStreamReader::EndElement) {
      --depth;
      continue;
    }
    if (token != QXmlStreamReader::StartElement)
      continue;
    // Depth counts the elements open at this moment, so a limit of 32 accepts 32 nested elements
    // and fails at the 33rd, while siblings do not add up.
    if (++depth > limits.maxDepth)
      return false;
    if (depth == 1 && reader.qualifiedName() != names.at(0))
      return false;
    if (depth == 1 || reader.qualifiedName() != names.at(1))
      continue;
    const QXmlStreamAttributes attributes = reader.attributes();
    const QString key = attributes.value(names.at(2)).toString();
    if (!key.isEmpty())
      pairs->append({ key, attributes.value(names.at(3)).toString() });
  }
  // The loop also ends on a parse error, and only hasError tells that from a complete document.
  return !reader.hasError();
}

} // namespace

void readXmlKeyValues(QIODevice* device, QMap<QString, QString>* map, const QStringList& names,
                      const XmlLimits& limits)
{
  if (!device)
    return;
  QList<QPair<QString, QString>> pairs;
  // The size check comes first because readPairs indexes names 0 to 3 unchecked.
  if (map && names.size() >= 4 && readPairs(device, names, limits, &pairs)) {
    // A key that occurs twice ends up with its last value, since insert replaces.
    for (const auto& pair : pairs)
      map->insert(pair.first, pair.second);
  }
  device->close();
}

} // namespace geometry
