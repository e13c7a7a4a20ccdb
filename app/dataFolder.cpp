/*
 * Locates the program's data folder and deletes it once its path has passed several checks.
 */
#include "app/dataFolder.h"

#include "online/deleteDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace app {

QString dataFolder()
{
  return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

bool removeDataFolder()
{
  const QString dataFolder = app::dataFolder();
  const QString dataHome =
    QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  const QString appName = QCoreApplication::applicationName();
  // The added slash ends the match at a folder name: with data home /a/share and name App,
  // /a/share/App passes, while /a/share2/App and /a/share are refused.
  if (dataFolder.isEmpty() || dataHome.isEmpty() || appName.isEmpty() ||
      !dataFolder.startsWith(dataHome + QLatin1Char('/')) ||
      QFileInfo(dataFolder).fileName() != appName)
    return false;
  return online::deleteDirectory(dataFolder);
}

} // namespace app
