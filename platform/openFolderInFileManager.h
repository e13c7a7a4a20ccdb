#pragma once

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include <functional>

namespace platform {

// Hands `folder`, as a local-file URL, to `open` (the desktop's default handler unless a caller
// passes another). False when nothing took it: where the desktop has no file manager registered
// for folders no window will come, and the caller tells the user so.
bool openFolderInFileManager(
  const QString& folder, const std::function<bool(const QUrl&)>& open = QDesktopServices::openUrl);

} // namespace platform
