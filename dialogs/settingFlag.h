#pragma once

#include <QString>

#include <optional>

namespace dialogs {

// Reads a stored yes/no setting ("1"/"0" when the program writes it). An empty text says
// nothing (no value); "0" or "false" in any letter case is false; every other text is true.
std::optional<bool> settingFlag(const QString& stored);

} // namespace dialogs
