#include "platform/OwnFileWriter.h"

#include "platform/ownFolderEntry.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

constexpr int nameAttempts = 100;
constexpr int randomLetters = 6;

QString systemError()
{
  return QString::fromLocal8Bit(std::strerror(errno));
}

// A hidden name beside the target, so that a file left by a crash stays out of the way.
QString temporaryNameFor(const QString& path)
{
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QString suffix;
  for (int i = 0; i < randomLetters; ++i)
    suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
  const QFileInfo info(path);
  return info.path() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') + suffix;
}

} // namespace

OwnFileWriter::OwnFileWriter(QString path)
  : m_path(std::move(path))
{}

OwnFileWriter::~OwnFileWriter()
{
  discard();
}

bool OwnFileWriter::open()
{
  if (m_path.isEmpty() || QFileInfo(m_path).fileName().isEmpty())
    return fail(QStringLiteral("no file name"));
  if (!isOwnFolderEntry(m_path))
    return fail(QStringLiteral("not a file of its folder, left as it is"));
  struct stat earlier = {};
  if (::lstat(QFile::encodeName(m_path).constData(), &earlier) == 0)
    m_keptMode = earlier.st_mode & 0777;

  // An earlier file's content is kept from others until its own bits are given at the end; a
  // new file gets the umask's bits from the system at creation.
  const mode_t creationMode = m_keptMode != 0 ? 0600 : 0666;
  for (int attempt = 0; attempt < nameAttempts; ++attempt) {
    const QString candidate = temporaryNameFor(m_path);
    const int fd = ::open(QFile::encodeName(candidate).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, creationMode);
    if (fd >= 0) {
      m_temporaryPath = candidate;
      if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(m_file.errorString());
      }
      return true;
    }
    if (errno != EEXIST)
      return fail(systemError());
  }
  return fail(QStringLiteral("no free temporary name"));
}

bool OwnFileWriter::commit()
{
  if (!m_file.isOpen())
    return false;
  if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
    return fail(m_file.errorString());
  const int fd = m_file.handle();
  if ((m_keptMode != 0 && ::fchmod(fd, m_keptMode) != 0) || ::fsync(fd) != 0)
    return fail(systemError());
  m_file.close();
  // The rename puts a new entry at the name; a link there is replaced, not followed.
  if (::rename(QFile::encodeName(m_temporaryPath).constData(),
               QFile::encodeName(m_path).constData()) != 0)
    return fail(systemError());
  m_temporaryPath.clear();
  return true;
}

bool OwnFileWriter::write(const QString& path, const QByteArray& bytes)
{
  OwnFileWriter writer(path);
  return writer.open() && writer.device()->write(bytes) == bytes.size() && writer.commit();
}

bool OwnFileWriter::fail(const QString& why)
{
  m_error = why;
  discard();
  return false;
}

void OwnFileWriter::discard()
{
  m_file.close();
  if (!m_temporaryPath.isEmpty())
    ::unlink(QFile::encodeName(std::exchange(m_temporaryPath, QString())).constData());
}

} // namespace platform
