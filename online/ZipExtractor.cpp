#include "online/ZipExtractor.h"

#include <QuaZip-Qt5-1.4/quazip/quazip.h>
#include <QuaZip-Qt5-1.4/quazip/quazipfile.h>
#include <QuaZip-Qt5-1.4/quazip/quazipfileinfo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>

#include <algorithm>
#include <climits>

namespace {

constexpr qint64 blockSize = 4096;

// The Unix file type kept in the upper half of an entry's external attributes.
constexpr quint32 typeMask = 0170000;
constexpr quint32 regularFile = 0100000;
constexpr quint32 folder = 0040000;
constexpr quint32 anyExecuteBit = 0111;

// What an extracted entry may do: readable by everyone and written by its owner alone, and run
// by everyone where the archive marks it executable. Nothing else of the archive's mode is taken:
// a package installs into the program folder, where write access for others or a set-id bit
// would hand the program to any local account.
constexpr QFile::Permissions readable =
  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions runnable =
  readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

QFile::Permissions permissionsOf(const QuaZipFileInfo64& info, bool isFolder)
{
  return isFolder || ((info.externalAttr >> 16) & anyExecuteBit) ? runnable : readable;
}

bool isPlainFileOrFolder(const QuaZipFileInfo64& info)
{
  const quint32 type = (info.externalAttr >> 16) & typeMask;
  return !info.isSymbolicLink() && (type == 0 || type == regularFile || type == folder);
}

int progressValue(qint64 bytes)
{
  return static_cast<int>(qMin<qint64>(bytes, INT_MAX));
}

} // namespace

QString ZipExtractor::destinationOf(const QString& targetFolder, const QString& entryName)
{
  if (entryName.isEmpty() || QDir::isAbsolutePath(entryName) ||
      entryName.split(QLatin1Char('/')).contains(QStringLiteral("..")))
    return {};
  const QString root = QDir::cleanPath(QDir(targetFolder).absolutePath());
  const QString destination = QDir::cleanPath(root + QLatin1Char('/') + entryName);
  if (!destination.startsWith(root + QLatin1Char('/')))
    return {};
  return entryName.endsWith(QLatin1Char('/')) ? destination + QLatin1Char('/') : destination;
}

ZipExtractor::ZipExtractor(QuaZip* archive, const QString& targetFolder, QProgressBar* progressBar)
  : m_progressBar(progressBar)
{
  QStringList extracted;
  bool ok = archive->goToFirstFile();
  for (bool more = ok; more; more = archive->goToNextFile()) {
    QuaZipFileInfo64 info;
    const QString destination = destinationOf(targetFolder, archive->getCurrentFileName());
    if (destination.isEmpty() || !archive->getCurrentFileInfo(&info) ||
        !isPlainFileOrFolder(info) || !extractEntry(archive, QString(), destination)) {
      ok = false;
      break;
    }
    extracted << destination;
  }
  archive->close();
  m_succeeded = ok && archive->getZipError() == UNZ_OK;
  if (!m_succeeded) {
    // Files first, from the last written, so that each folder is empty by the time it comes.
    std::reverse(extracted.begin(), extracted.end());
    for (const QString& path : extracted)
      path.endsWith(QLatin1Char('/')) ? QDir().rmdir(path) : QFile::remove(path);
  }
}

bool ZipExtractor::extractEntry(QuaZip* archive, const QString& entryName,
                                const QString& destination)
{
  if (!archive || archive->getMode() != QuaZip::mdUnzip)
    return false;
  if (!entryName.isEmpty() && !archive->setCurrentFile(entryName))
    return false;
  QuaZipFile entry(archive);
  if (!entry.open(QIODevice::ReadOnly) || archive->getZipError() != UNZ_OK)
    return false;
  const bool isFolder = destination.endsWith(QLatin1Char('/'));
  if (!QDir().mkpath(isFolder ? destination : QFileInfo(destination).absolutePath()))
    return false;
  QuaZipFileInfo64 info;
  if (!entry.getFileInfo(&info))
    return false;
  const QFile::Permissions permissions = permissionsOf(info, isFolder);
  if (isFolder)
    return QFile::setPermissions(destination, permissions);

  QFile file(destination);
  // A name that is already a folder, or a link left by an earlier entry, is never written through.
  if (QFileInfo(destination).isSymLink() || QFileInfo(destination).isDir() ||
      !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  char block[blockSize];
  while (!entry.atEnd()) {
    const qint64 count = entry.read(block, blockSize);
    if (count > 0)
      advance(count);
    if (count <= 0 || file.write(block, count) != count) {
      file.close();
      removeFiles({ destination });
      return false;
    }
  }
  entry.close();
  file.close();
  if (entry.getZipError() != UNZ_OK || archive->getZipError() != UNZ_OK ||
      file.error() != QFileDevice::NoError || !file.setPermissions(permissions)) {
    QFile::remove(destination);
    return false;
  }
  return true;
}

void ZipExtractor::advance(qint64 bytes)
{
  m_bytesWritten += bytes;
  if (m_progressBar)
    m_progressBar->setValue(progressValue(m_bytesWritten));
}

bool ZipExtractor::removeFiles(const QStringList& paths)
{
  for (const QString& path : paths)
    if (!QFile::remove(path))
      return false;
  return true;
}
