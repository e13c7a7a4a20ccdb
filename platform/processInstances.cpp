/*
 * Finds running processes by walking the numbered folders of /proc and comparing each one's
 * executable file name with the wanted one, or its command name where the executable cannot be
 * told. The instance check runs the same search with the program's own file name.
 */
#include "platform/processInstances.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

namespace platform {

namespace {

// The kernel keeps at most this many characters of a command name.
constexpr int commandNameLength = 15;

QString executableName(const QString& processFolder)
{
  // The link of a process we may not inspect cannot be read; the name then comes out empty, which
  // processesNamed takes as the cue to ask commandName.
  QString target = QFile::symLinkTarget(processFolder + QStringLiteral("/exe"));
  // An executable replaced while it runs (by an update) still is our program.
  const QString deleted = QStringLiteral(" (deleted)");
  if (target.endsWith(deleted))
    target.chop(deleted.size());
  return QFileInfo(target).fileName();
}

QString commandName(const QString& processFolder)
{
  QFile file(processFolder + QStringLiteral("/comm"));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QString::fromLocal8Bit(file.readAll()).trimmed();
}

} // namespace

QList<pid_t> processesNamed(const QString& imageName)
{
  QList<pid_t> found;
  if (imageName.isEmpty())
    return found;
  const QDir proc(QStringLiteral("/proc"));
  for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool isProcess = false;
    // A folder such as "sys" fails the conversion and is skipped, while "1234" gives process 1234.
    const pid_t pid = static_cast<pid_t>(entry.toLong(&isProcess));
    if (!isProcess)
      continue;
    const QString folder = proc.filePath(entry);
    const QString name = executableName(folder);
    // The wanted name is cut like the kernel's: one of 20 characters is compared by its first 15.
    const bool matches =
      name.isEmpty() ? commandName(folder) == imageName.left(commandNameLength) : name == imageName;
    if (matches)
      found << pid;
  }
  return found;
}

bool checkMultipleInstances()
{
  const QString imageName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  // The calling process finds itself too, so one match is normal.
  if (processesNamed(imageName).size() < 2)
    return false;
  QMessageBox::warning(nullptr, QStringLiteral("警告"),
                       QStringLiteral("<div><b>检测到多个进程实例，请检查以下内容后重试<br/>"
                                      "（注：系统监视器中可查看详细进程信息）</b><br/><br/>") +
                         QStringLiteral("* 是否开启多个Sorvane System程序</div>"),
                       QMessageBox::Ok);
  return true;
}

} // namespace platform
