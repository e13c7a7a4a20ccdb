#include "online/updateInstallation.h"

#include "online/ZipExtractor.h"
#include "online/fileSignature.h"
#include "online/updateFiles.h"

#include <QuaZip-Qt5-1.4/quazip/quazip.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <tuple>

namespace online {

namespace {

// A package of 2 GiB or more was never offered (its length is announced as a 32-bit number).
constexpr qint64 maximumPackageBytes = INT_MAX;
constexpr qint64 maximumSignatureBytes = 1024;
constexpr qint64 copyBlockBytes = 64 * 1024;

// Where the private copy goes: a folder of the system whose entries only their owner may
// remove, never one that the environment of whoever started us names: without it, nothing is
// installed.
const QString privateFolderBase = QStringLiteral("/var/tmp");

// What new folders and files of the administrator step may at most allow: pkexec keeps the
// umask of the user's process, which could make an installed folder writable by anyone or
// unreadable to other users.
constexpr mode_t administratorUmask = 022;

// The regular file at `path`, opened for reading without following a link; without waiting on
// a pipe either. Null when it is anything else or larger than `maximumBytes`.
std::unique_ptr<QFile> openRegularFile(const QString& path, qint64 maximumBytes)
{
  if (path.isEmpty())
    return nullptr;
  const int descriptor =
    ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0)
    return nullptr;
  struct stat status = {};
  auto file = std::make_unique<QFile>();
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_size > maximumBytes ||
      !file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(descriptor);
    return nullptr;
  }
  return file;
}

enum class Copy
{
  Done,
  SourceRefused,
  Failed
};

// Copies the regular file at `source` to the new file `target`, at most `maximumBytes` of it.
Copy copyRegularFile(const QString& source, const QString& target, qint64 maximumBytes)
{
  const std::unique_ptr<QFile> input = openRegularFile(source, maximumBytes);
  if (!input)
    return Copy::SourceRefused;
  QFile output(target);
  if (!output.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    return Copy::Failed;
  qint64 copied = 0;
  while (true) {
    const QByteArray block = input->read(copyBlockBytes);
    if (input->error() != QFileDevice::NoError)
      return Copy::SourceRefused;
    if (block.isEmpty())
      break;
    // A file that grows while it is copied is not the file that was looked at.
    copied += block.size();
    if (copied > maximumBytes)
      return Copy::SourceRefused;
    if (output.write(block) != block.size())
      return Copy::Failed;
  }
  return output.flush() ? Copy::Done : Copy::Failed;
}

qint64 uncompressedSize(QuaZip& archive)
{
  qint64 total = 0;
  for (const QuaZipFileInfo64& entry : archive.getFileInfoList64())
    total += static_cast<qint64>(entry.uncompressedSize);
  return total;
}

bool unpack(const QString& packagePath, const QString& targetFolder, QProgressBar* progressBar)
{
  QuaZip archive(packagePath);
  if (!QDir().mkdir(targetFolder) || !archive.open(QuaZip::mdUnzip))
    return false;
  if (progressBar) {
    progressBar->setRange(0, static_cast<int>(qMin<qint64>(uncompressedSize(archive), INT_MAX)));
    progressBar->setValue(0);
  }
  return ZipExtractor(&archive, targetFolder, progressBar).succeeded();
}

UpdateInstallation refused(const char* why)
{
  qWarning("更新文件校验失败: %s", why);
  return UpdateInstallation::Refused;
}

UpdateInstallation failed(const char* why)
{
  qWarning("更新文件应用失败: %s", why);
  return UpdateInstallation::Failed;
}

} // namespace

QString signatureFileOf(const QString& packagePath)
{
  return packagePath + QStringLiteral(".sig");
}

UpdateInstallation installUpdatePackage(const QString& packagePath, const QString& programFolder,
                                        const QByteArray& publicKey, QStringList* replaced,
                                        QProgressBar* progressBar)
{
  const QTemporaryDir work(privateFolderBase + QStringLiteral("/sorvane-update-XXXXXX"));
  if (!work.isValid())
    return failed("no private folder");
  const QString package = work.filePath(QStringLiteral("Update.zip"));
  const QString signature = work.filePath(QStringLiteral("Update.zip.sig"));
  for (const auto& [source, target, maximumBytes] :
       { std::make_tuple(packagePath, package, maximumPackageBytes),
         std::make_tuple(signatureFileOf(packagePath), signature, maximumSignatureBytes) }) {
    switch (copyRegularFile(source, target, maximumBytes)) {
      case Copy::Done:
        break;
      case Copy::SourceRefused:
        return refused("not a regular file of a package's size");
      case Copy::Failed:
        return failed("cannot copy the package");
    }
  }
  QFile signatureFile(signature);
  if (!signatureFile.open(QIODevice::ReadOnly) ||
      !verifyFileSignature(package, signatureFile.readAll(), publicKey))
    return refused("signature");
  // Unpacked below the private folder, so that nobody can place or swap files there between
  // the check and the installation.
  const QString unpacked = work.filePath(QStringLiteral("Update"));
  if (!unpack(package, unpacked, progressBar) || !verifyUpdateFiles(unpacked))
    return refused("archive or checksums");
  if (!copyUpdateFiles(unpacked, programFolder, replaced))
    return failed("cannot install into the program folder");
  return UpdateInstallation::Installed;
}

int applyUpdateStep(int argc, char** argv, const QByteArray& publicKey)
{
  ::umask(administratorUmask);
  const QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 3 || arguments.at(1) != QLatin1String("applyupdate")) {
    qWarning("更新文件校验失败: usage: applyupdate <package>");
    return updateRefusedStatus;
  }
  const QString programFolder = QCoreApplication::applicationDirPath();
  QStringList replaced;
  switch (installUpdatePackage(arguments.at(2), programFolder, publicKey, &replaced)) {
    case UpdateInstallation::Installed:
      break;
    case UpdateInstallation::Refused:
      return updateRefusedStatus;
    case UpdateInstallation::Failed:
      return updateFailedStatus;
  }
  // The user's process could not remove them from a folder only the administrator may write.
  for (const QString& path : replaced)
    QFile::remove(path + QStringLiteral(".old"));
  return 0;
}

} // namespace online
