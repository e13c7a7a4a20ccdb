#pragma once

#include <QString>

namespace platform {

// The folder for the user's files when the setting "userDirPath" names none: the program's own
// folder when the user may write there, otherwise the documents folder, otherwise home. An
// installed program's folder is usually read-only, and files saved there would fail.
QString defaultUserFolder(const QString& programFolder);

// The same with the folder of the open case (empty when none is open) as the choice after the
// program's folder: the case's folder when the user may write there, then documents, then home.
QString defaultUserFolder(const QString& programFolder, const QString& caseFolder);

} // namespace platform
