/*
 * Checks an unpacked tree against its checksum files and copies a tree over a folder so that it
 * arrives whole or not at all. copyUpdateFiles does not run the check itself, so a caller that
 * wants it calls verifyUpdateFiles first. installTree walks the source and passes files and
 * folders to one Installation, which records the folders made, files moved aside and files copied.
 * Unless commit is called, its destructor takes these steps back.
 */
#include "online/updateFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace online {

namespace {

const QString checksumSuffix = QStringLiteral(".md5");
const QString replacedSuffix = QStringLiteral(".old");

bool matchesChecksum(const QFileInfo& checksumFile)
{
  QFile checksum(checksumFile.filePath());
  if (!checksum.open(QIODevice::ReadOnly))
    return false;
  const QByteArray expected = checksum.readAll();
  // The name without its suffix: "a.so.md5" is checked against "a.so".
  QFile data(checksumFile.filePath().chopped(checksumSuffix.size()));
  if (expected.isEmpty() || !data.open(QIODevice::ReadOnly))
    return false;
  QCryptographicHash digest(QCryptographicHash::Md5);
  // Compared byte for byte, so upper-case digits or a trailing newline fail.
  return digest.addData(&data) && digest.result().toHex() == expected;
}

// The steps of one installation, kept so that a failure can take them back in reverse order.
class Installation
{
public:
  ~Installation()
  {
    if (m_committed)
      return;
    // The order matters: a copy must be gone before the old file gets its name back, because
    // QFile::rename does not overwrite, and a folder must be empty before rmdir removes it.
    std::for_each(m_steps.rbegin(), m_steps.rend(), [](const Step& step) { step.undo(); });
  }
  void commit() { m_committed = true; }
  QStringList replacedFiles() const
  {
    QStringList paths;
    for (const Step& step : m_steps)
      if (step.kind == Step::MovedAside)
        paths << step.path;
    return paths;
  }

  bool makeFolder(const QString& path)
  {
    // A folder that was already there is not recorded, so undoing leaves it alone. A link to a
    // folder is refused, so nothing is installed through it.
    if (QFileInfo(path).isDir())
      return !QFileInfo(path).isSymLink();
    if (!QDir().mkdir(path))
      return false;
    m_steps.push_back({ Step::CreatedFolder, path });
    return true;
  }

  bool installFile(const QString& source, const QString& target)
  {
    const QFileInfo existing(target);
    QFile::Permissions permissions = QFileInfo(source).permissions();
    // exists() follows links and is false for a broken one, hence the second test. A link is moved
    // aside even when it leads to a folder; a real folder makes the installation fail.
    if (existing.exists() || existing.isSymLink()) {
      if (existing.isDir() && !existing.isSymLink())
        return false;
      permissions = existing.permissions();
      const QString aside = target + replacedSuffix;
      // A leftover of an earlier update; the file it kept is no longer needed.
      if ((QFileInfo::exists(aside) || QFileInfo(aside).isSymLink()) && !QFile::remove(aside))
        return false;
      if (!QFile::rename(target, aside))
        return false;
      m_steps.push_back({ Step::MovedAside, target });
    }
    if (!QFile::copy(source, target))
      return false;
    // Recorded before the permissions are set, so that a failure there still removes the copy.
    m_steps.push_back({ Step::CopiedFile, target });
    return QFile::setPermissions(target, permissions);
  }

private:
  struct Step
  {
    enum Kind
    {
      CreatedFolder,
      MovedAside,
      CopiedFile
    } kind;
    QString path;

    void undo() const
    {
      switch (kind) {
        case CreatedFolder:
          QDir().rmdir(path);
          break;
        case MovedAside:
          QFile::rename(path + replacedSuffix, path);
          break;
        case CopiedFile:
          QFile::remove(path);
          break;
      }
    }
  };

  std::vector<Step> m_steps;
  bool m_committed = false;
};

bool installTree(Installation& installation, const QString& source, const QString& target)
{
  const QDir sourceDir(source);
  const QFileInfoList files =
    sourceDir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  for (const QFileInfo& file : files) {
    if (file.suffix() == QLatin1String("md5"))
      continue;
    if (!installation.installFile(file.filePath(), target + QLatin1Char('/') + file.fileName()))
      return false;
  }
  const QFileInfoList folders =
    sourceDir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  for (const QFileInfo& folder : folders) {
    const QString targetFolder = target + QLatin1Char('/') + folder.fileName();
    if (!installation.makeFolder(targetFolder) ||
        !installTree(installation, folder.filePath(), targetFolder))
      return false;
  }
  return true;
}

} // namespace

bool verifyUpdateFiles(const QString& folder)
{
  bool anyChecksum = false;
  QDirIterator checksums(folder, { QLatin1Char('*') + checksumSuffix }, QDir::Files | QDir::Hidden,
                         QDirIterator::Subdirectories);
  while (checksums.hasNext()) {
    checksums.next();
    if (!matchesChecksum(checksums.fileInfo()))
      return false;
    anyChecksum = true;
  }
  return anyChecksum;
}

bool copyUpdateFiles(const QString& source, const QString& target, QStringList* replaced)
{
  Installation installation;
  if (!QFileInfo(target).isDir() || !installTree(installation, source, target))
    return false;
  // Any return before this lets the destructor undo the installation.
  installation.commit();
  if (replaced)
    *replaced = installation.replacedFiles();
  return true;
}

// QDir::filePath returns an absolute path unchanged, so the paths from copyUpdateFiles can be
// passed as they are when its target was absolute.
void removeReplacedFiles(const QString& folder, const QStringList& names)
{
  for (const QString& name : names)
    QFile::remove(QDir(folder).filePath(name + replacedSuffix));
}

} // namespace online
