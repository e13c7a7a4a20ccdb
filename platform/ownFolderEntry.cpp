#include "platform/ownFolderEntry.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace platform {
namespace {

// The entry itself, not what a link leads to; false when it cannot be examined.
bool entryStatus(const QString& path, struct stat& status)
{
  return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

} // namespace

bool isOwnFolderEntry(const QString& path)
{
  struct stat status = {};
  if (entryStatus(path, status))
    return S_ISREG(status.st_mode);
  // A free name may be created; a missing folder fails the write itself.
  return !path.isEmpty() && errno == ENOENT;
}

QString followedUserFile(const QString& path)
{
  const QFileInfo entry(path);
  if (!entry.isSymLink())
    return path;
  const QString target = entry.canonicalFilePath();
  return target.isEmpty() ? path : target;
}

bool isOwnFolder(const QString& path)
{
  struct stat status = {};
  return entryStatus(path, status) && S_ISDIR(status.st_mode);
}

} // namespace platform
