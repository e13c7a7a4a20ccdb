/*
 * Tests for the empty text first, then for the two spellings of no, untrimmed.
 */
#include "dialogs/settingFlag.h"

namespace dialogs {

std::optional<bool> settingFlag(const QString& stored)
{
  if (stored.isEmpty())
    return std::nullopt;
  return stored != QLatin1String("0") &&
         stored.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

} // namespace dialogs
