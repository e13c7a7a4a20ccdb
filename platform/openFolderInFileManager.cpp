/*
 * Passes the folder to the given opener and turns a refusal into a logged warning and false.
 */
#include "platform/openFolderInFileManager.h"

namespace platform {

bool openFolderInFileManager(const QString& folder, const std::function<bool(const QUrl&)>& open)
{
  if (open(QUrl::fromLocalFile(folder)))
    return true;
  qWarning("no file manager opened %s", qUtf8Printable(folder));
  return false;
}

} // namespace platform
