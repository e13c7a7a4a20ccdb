/*
 * Registers a file type, its program and its icon in the user's XDG data and config folders,
 * touching only files whose bytes would change. `registerAssociation` builds each file's wanted
 * content in memory and passes it to `writeIfDifferent`, whose result decides whether a desktop
 * cache tool runs afterwards. The list of default applications is shared with other programs, so
 * it takes a separate path: it is read first, edited by `withDefaultHandler` and written back only
 * if that read succeeded. The MIME type, the desktop file name and the icon name tie the files
 * together and have to agree in all of them.
 */
#include "platform/FileAssociation.h"

#include "platform/OwnFileWriter.h"
#include "platform/ownFolderEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <utility>

namespace {

// Both the base name of the installed PNG and the icon name written into the MIME package and the
// desktop entry, so the three match.
const QString iconName = QStringLiteral("sorvane");
constexpr int cacheToolTimeoutMs = 30000;

QByteArray readAll(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes `content` to `path` unless it holds exactly that already; true when it was written.
bool writeIfDifferent(const QString& path, const QByteArray& content)
{
  // `readAll` also gives empty bytes for a missing file; the existence test keeps empty wanted
  // content from passing as already written.
  if (QFile::exists(path) && readAll(path) == content)
    return false;
  // False covers both "already the same" and "could not be written", so callers can only tell that
  // nothing new is on disk.
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return false;
  return platform::OwnFileWriter::write(path, content);
}

// The desktop's caches are a convenience: a missing tool or a failure only delays the change.
void runCacheTool(const QString& tool, const QStringList& arguments)
{
  const QString program = QStandardPaths::findExecutable(tool);
  if (program.isEmpty())
    return;
  QProcess process;
  process.start(program, arguments);
  // Blocks the calling thread while the tool works. One still running after 30 seconds is killed
  // when `process` is destroyed.
  if (process.waitForStarted())
    process.waitForFinished(cacheToolTimeoutMs);
}

// A string value of a desktop entry: backslashes and line breaks in escaped form.
QString escapeDesktopValue(const QString& text)
{
  // One pass over the input, so a backslash added here is not escaped again.
  QString escaped;
  for (const QChar c : text) {
    if (c == QLatin1Char('\\'))
      escaped += QStringLiteral("\\\\");
    else if (c == QLatin1Char('\n'))
      escaped += QStringLiteral("\\n");
    else if (c == QLatin1Char('\t'))
      escaped += QStringLiteral("\\t");
    else if (c == QLatin1Char('\r'))
      escaped += QStringLiteral("\\r");
    else
      escaped += c;
  }
  return escaped;
}

// The user's file holds the other default applications too: one we cannot read is never
// replaced by our single line.
bool readUserFile(const QString& path, QByteArray* content)
{
  // A missing file counts as success with empty content, which lets the caller start a new list;
  // false is kept for a file that exists and cannot be read.
  content->clear();
  if (!QFileInfo::exists(path))
    return true;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  *content = file.readAll();
  // `readAll` returns what it got even when reading stops early. Without this test a truncated
  // list would be written back and the user's other entries lost.
  return file.error() == QFileDevice::NoError;
}

} // namespace

bool FileAssociation::registerDefaultHandler(const QString& mimeApps)
{
  QByteArray content;
  if (!readUserFile(mimeApps, &content)) {
    qWarning("文件关联失败：无法读取 %s，未作更改", qPrintable(mimeApps));
    return false;
  }
  // A list kept elsewhere through a link (a folder of the user's settings) is written there.
  return writeIfDifferent(
    platform::followedUserFile(mimeApps),
    withDefaultHandler(content, QLatin1String(mimeType()), QLatin1String(desktopFileName())));
}

FileAssociation::FileAssociation(QString programPath, QByteArray iconPng)
  : m_programPath(std::move(programPath))
  , m_iconPng(std::move(iconPng))
{}

const char* FileAssociation::mimeType()
{
  return "application/x-sorvane-ivex";
}

const char* FileAssociation::desktopFileName()
{
  return "sorvane.desktop";
}

QString FileAssociation::execLine(const QString& programPath)
{
  // Inside a quoted argument ", `, $ and \ take a backslash; "%" is doubled as a field code
  // would otherwise start there. The string escape rule then applies to the whole value.
  QString quoted;
  // Quoting comes first and value escaping second, so a backslash in the path is doubled twice and
  // ends up as four. A path `/opt/a$b%c` becomes `/opt/a\$b%%c` in this loop and `"/opt/a\\$b%%c"
  // %f` in the returned value.
  for (const QChar c : programPath) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
        c == QLatin1Char('\\'))
      quoted += QLatin1Char('\\');
    if (c == QLatin1Char('%'))
      quoted += QLatin1Char('%');
    quoted += c;
  }
  // The field code is added after quoting, outside the quotes, so its "%" stays single and the
  // desktop replaces it with the chosen file.
  return escapeDesktopValue(QLatin1Char('"') + quoted + QLatin1Char('"')) + QStringLiteral(" %f");
}

QByteArray FileAssociation::mimePackage() const
{
  QString xml =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                   "  <mime-type type=\"%1\">\n"
                   "    <comment>Sorvane System design file</comment>\n"
                   "    <comment xml:lang=\"zh_CN\">Sorvane System设计文件</comment>\n"
                   "    <glob pattern=\"*.ivex\" case-sensitive=\"true\"/>\n");
  xml = xml.arg(QLatin1String(mimeType()));
  // Without a picture no icon file is installed, so the package names none.
  if (!m_iconPng.isEmpty())
    xml += QStringLiteral("    <icon name=\"%1\"/>\n").arg(iconName);
  xml += QStringLiteral("  </mime-type>\n</mime-info>\n");
  return xml.toUtf8();
}

QByteArray FileAssociation::desktopEntry() const
{
  // One main category, so a menu lists the program once.
  QString entry = QStringLiteral("[Desktop Entry]\n"
                                 "Type=Application\n"
                                 "Name=Sorvane System\n"
                                 "Name[zh_CN]=Sorvane System 口腔模拟软件\n"
                                 "GenericName=Clear Aligner Treatment Design\n"
                                 "GenericName[zh_CN]=隐形矫治方案设计\n"
                                 "Comment=Arrange teeth, stage their movement and export "
                                 "aligner models for printing\n"
                                 "Comment[zh_CN]=排牙、分步设计牙齿移动并导出打印用的矫治器模型\n"
                                 "Keywords=orthodontics;aligner;dental;teeth;treatment;3D;\n"
                                 "Keywords[zh_CN]=正畸;隐形矫治;牙齿;口腔;排牙;\n"
                                 "Categories=Science;MedicalSoftware;\n"
                                 "Exec=%1\n"
                                 "MimeType=%2;\n"
                                 "Terminal=false\n")
                    .arg(execLine(m_programPath), QLatin1String(mimeType()));
  if (!m_iconPng.isEmpty())
    entry += QStringLiteral("Icon=%1\n").arg(iconName);
  return entry.toUtf8();
}

QByteArray FileAssociation::withDefaultHandler(const QByteArray& content, const QString& mimeType,
                                               const QString& desktopFile)
{
  const QByteArray group = "[Default Applications]";
  const QByteArray line = (mimeType + QLatin1Char('=') + desktopFile).toUtf8();
  // The "=" belongs to the key, so a longer type name that merely starts with ours does not match.
  const QByteArray key = (mimeType + QLatin1Char('=')).toUtf8();
  QList<QByteArray> lines = content.split('\n');
  // Content ending in a line break splits into a last empty piece, and empty content into a single
  // one. Dropping it keeps repeated runs from adding blank lines, since each return appends one
  // line break.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  int groupLine = -1;
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i].trimmed() == group) {
      groupLine = i;
      break;
    }
  }
  // Without the group it is appended at the end, after a blank line if there is other content.
  // Empty content becomes just the group line and our line.
  if (groupLine < 0) {
    if (!lines.isEmpty())
      lines << QByteArray();
    lines << group << line;
    return lines.join('\n') + '\n';
  }
  // The group runs to the next line starting with "[" or to the end of the list. The search stays
  // inside it because other groups may hold the same key with another meaning.
  int end = groupLine + 1;
  while (end < lines.size() && !lines[end].trimmed().startsWith('['))
    ++end;
  for (int i = groupLine + 1; i < end; ++i) {
    // Only the first matching line is replaced, in place. If it already has the wanted value, the
    // result equals the input and `writeIfDifferent` leaves the file alone.
    if (lines[i].trimmed().startsWith(key)) {
      lines[i] = line;
      return lines.join('\n') + '\n';
    }
  }
  lines.insert(groupLine + 1, line);
  return lines.join('\n') + '\n';
}

bool FileAssociation::registerAssociation() const
{
  const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  const QString configHome =
    QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (dataHome.isEmpty() || configHome.isEmpty())
    return false;

  const QString mimeFolder = dataHome + QStringLiteral("/mime");
  const QString applications = dataHome + QStringLiteral("/applications");
  // Each result is stored before any is combined, so a file that is unchanged or fails does not
  // keep the later ones from being written.
  const bool mimeChanged =
    writeIfDifferent(mimeFolder + QStringLiteral("/packages/sorvane-ivex.xml"), mimePackage());
  const bool entryChanged = writeIfDifferent(
    applications + QLatin1Char('/') + QLatin1String(desktopFileName()), desktopEntry());
  bool iconChanged = false;
  if (!m_iconPng.isEmpty())
    iconChanged = writeIfDifferent(dataHome + QStringLiteral("/icons/hicolor/256x256/apps/") +
                                     iconName + QStringLiteral(".png"),
                                   m_iconPng);
  const bool handlerChanged = registerDefaultHandler(configHome + QStringLiteral("/mimeapps.list"));

  // The tools run after the writes because they scan these folders. This one takes the folder
  // above "packages", not the package file.
  if (mimeChanged)
    runCacheTool(QStringLiteral("update-mime-database"), { mimeFolder });
  if (entryChanged)
    runCacheTool(QStringLiteral("update-desktop-database"), { applications });
  return mimeChanged || entryChanged || iconChanged || handlerChanged;
}
