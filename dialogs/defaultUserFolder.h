#pragma once

#include <QString>

namespace dialogs {

// The folder for the user's files when the setting "userDirPath" names none: the program's own
// folder when the user may write there, otherwise the documents folder, otherwise home. An
// installed program's folder is usually read-only, and files saved there would fail.
QString defaultUserFolder(const QString& programFolder);

} // namespace dialogs
