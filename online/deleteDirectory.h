#pragma once

class QString;

namespace online {

// Deletes the folder `path` with the files and subfolders a plain listing shows (hidden entries
// stay, and then so does the folder). A missing folder, or an entry that cannot be removed, is
// skipped silently and the rest is still tried. True when the folder is gone afterwards.
bool deleteDirectory(const QString& path);

} // namespace online
