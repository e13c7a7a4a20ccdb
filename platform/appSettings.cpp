/*
 * Gives each caller its own QSettings object on the same per-user INI file.
 */
#include "platform/appSettings.h"

namespace platform {

std::unique_ptr<QSettings> appSettings()
{
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "sorvane",
                                     "sorvane");
}

} // namespace platform
