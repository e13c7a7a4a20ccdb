/*
 * Checks candidate folders in order of preference and returns the first that is an existing,
 * writable directory.
 */
#include "platform/defaultUserFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {
namespace {

bool isWritableFolder(const QString& path)
{
  const QFileInfo info(path);
  return !path.isEmpty() && info.isDir() && info.isWritable();
}

} // namespace

QString defaultUserFolder(const QString& programFolder, const QString& caseFolder)
{
  for (const QString& folder : { programFolder, caseFolder })
    if (isWritableFolder(folder))
      return folder;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (isWritableFolder(documents))
    return documents;
  // The last resort is returned without the check, so the result need not be writable.
  return QDir::homePath();
}

} // namespace platform
