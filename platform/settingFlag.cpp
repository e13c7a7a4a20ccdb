/*
 * Turns stored setting texts into flags, keeping "unset" apart from false so that the caller's
 * default applies only to an empty text.
 */
#include "platform/settingFlag.h"

#include "platform/appSettings.h"

namespace platform {

std::optional<bool> settingFlag(const QString& stored)
{
  if (stored.isEmpty())
    return std::nullopt;
  return stored != QLatin1String("0") &&
         stored.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

bool storedFlag(const QString& name, bool whenUnset)
{
  return settingFlag(appSettings()->value(name).toString()).value_or(whenUnset);
}

} // namespace platform
