#pragma once

#include <QString>

#include <optional>

namespace platform {

// Reads a stored yes/no setting ("1"/"0" when the program writes it). An empty text says
// nothing (no value); "0" or "false" in any letter case is false; every other text is true.
std::optional<bool> settingFlag(const QString& stored);

// The yes/no setting `name` as stored in the program's settings, `whenUnset` when it says nothing.
bool storedFlag(const QString& name, bool whenUnset);

} // namespace platform
