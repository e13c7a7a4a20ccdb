#pragma once

#include <QString>

namespace platform {

// The folder for the user's files when the setting "userDirPath" names none: the program's own
// folder when the user may write there, then the folder of the open case (empty when none is
// open), then the documents folder, otherwise home. An installed program's folder is usually
// read-only, and files saved there would fail.
QString defaultUserFolder(const QString& programFolder, const QString& caseFolder = QString());

} // namespace platform
