/*
 * Looks for a quadrant code anywhere in a node name.
 */
#include "design/quadrantCode.h"

namespace design {

QString quadrantCode(const QString& name)
{
  for (const char* code : quadrantCodes) {
    // The array order decides, not the position in the name: "LR_UL" gives "UL".
    if (name.contains(QLatin1String(code)))
      return QString::fromLatin1(code);
  }
  return {};
}

} // namespace design
