#pragma once

#include <QString>
#include <QStringList>

// Checking an unpacked update and installing it over the program folder.
namespace online {

// Each file that is to be verified has beside it a checksum file, its name followed by ".md5",
// holding exactly the 32 lowercase hexadecimal digits of its MD5 digest. The tree passes when it
// holds at least one checksum file and every checksum file, in every subfolder, matches its file.
bool verifyUpdateFiles(const QString& folder);

// Installs every file of the `source` tree except the checksum files at the same place below
// `target`, creating missing folders. A file that is replaced is first moved aside under its name
// followed by ".old" (a leftover of that name is removed first) and its permissions pass to the
// new file. On any failure everything done so far is undone, so `target` is as before, and the
// result is false. `replaced`, when given, receives the paths of the files moved aside.
bool copyUpdateFiles(const QString& source, const QString& target, QStringList* replaced = nullptr);

// The ".old" files an installation left in `folder` for the files `names` (names or paths
// relative to `folder`), removed; missing ones are no error.
void removeReplacedFiles(const QString& folder, const QStringList& names);

} // namespace online
