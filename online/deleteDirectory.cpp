/*
 * Empties a folder depth first, then removes it; only that last rmdir decides the result.
 */
#include "online/deleteDirectory.h"

#include <QDir>
#include <QFileInfo>

namespace online {

bool deleteDirectory(const QString& path)
{
  QDir dir(path);
  if (path.isEmpty() || !dir.exists())
    return false;
  const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    // A link to a folder is itself removed; descending would delete files outside the tree.
    if (entry.isDir() && !entry.isSymLink())
      deleteDirectory(entry.absoluteFilePath());
    else
      QFile::remove(entry.absoluteFilePath());
  }
  return dir.rmdir(dir.absolutePath());
}

} // namespace online
