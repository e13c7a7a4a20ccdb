/*
 * Splits a stored text into a list of exactly the requested length.
 */
#include "design/referenceOverlaps.h"

#include <QStringList>

#include <cmath>

namespace design {

std::vector<double> referenceOverlaps(const QString& stored, std::size_t pairCount)
{
  const QStringList fields = stored.split('/');
  // Starting from zeros covers a short text, and surplus fields are ignored: "0.2/x" for three
  // pairs gives 0.2, 0, 0.
  std::vector<double> values(pairCount, 0.0);
  for (std::size_t i = 0; i < pairCount && i < static_cast<std::size_t>(fields.size()); ++i) {
    bool ok = false;
    const double value = fields.at(static_cast<int>(i)).toDouble(&ok);
    values[i] = ok && std::isfinite(value) ? value : 0.0;
  }
  return values;
}

} // namespace design
