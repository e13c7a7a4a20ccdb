#pragma once

#include <QSettings>

#include <memory>

namespace platform {

// The one door to the program's settings: an INI file under $XDG_CONFIG_HOME/sorvane/. Every
// settings value the program keeps goes through this object, with its own value names and its
// "1"/"0" texts, so tests can redirect all of them by moving XDG_CONFIG_HOME.
std::unique_ptr<QSettings> appSettings();

} // namespace platform
