/*
 * Works out from a range which step files an export writes and which older ones in the folder it
 * drops, then checks and carries that out in separate calls. The constructor only fills the two
 * path lists and changes nothing on disk. foreignEntry() has to come before removeStale(), which
 * deletes by path without checking again what stands there.
 */
#include "output/print/PrintFolderPlan.h"

#include "output/print/PrintExport.h"
#include "output/print/printSteps.h"

#include "platform/ownFolderEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

PrintFolderPlan::PrintFolderPlan(QString folder, const QString& prefix, const PrintRange& range)
  : m_folder(std::move(folder))
{
  for (int step = range.startStep; step <= range.endStep; ++step)
    for (bool upper : { true, false })
      if (upper ? range.upper : range.lower)
        m_writes << output::printFilePath(m_folder, prefix, upper ? "U" : "L", step);

  // Only the folder's own entries are listed: through a link they would be another folder's.
  if (!platform::isOwnFolder(m_folder))
    return;
  // The prefix is escaped so that a dot or bracket in it matches only itself, and the anchors
  // reject names with anything before or after.
  const QRegularExpression printFileName(
    QStringLiteral("^%1([UL])([0-9]+)\\.stl$").arg(QRegularExpression::escape(prefix)));
  const QDir dir(m_folder);
  // System and Hidden bring in broken links, pipes and devices, which foreignEntry() must see.
  for (const QString& name : dir.entryList(
         QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
    const QRegularExpressionMatch match = printFileName.match(name);
    if (!match.hasMatch())
      continue;
    bool ok = false;
    // Digits too large for an int leave ok false, so such a name is skipped.
    const int step = match.captured(2).toInt(&ok);
    // A step not written as the export writes it ("U003") is no file of its set.
    if (!ok || match.captured(2) != output::printStepText(step))
      continue;
    const bool upper = match.captured(1) == QLatin1String("U");
    // With printCount 20, step 21 goes and step 20 stays, whatever startStep and endStep are.
    if ((upper ? range.upper : range.lower) && step > range.printCount)
      m_removals << dir.filePath(name);
  }
}

QString PrintFolderPlan::foreignEntry() const
{
  if (!platform::isOwnFolder(m_folder)) {
    const QFileInfo folder(m_folder);
    // exists() follows links and is false for a broken one, hence isSymLink().
    return folder.exists() || folder.isSymLink() ? m_folder : QString();
  }
  for (const QStringList* names : { &m_writes, &m_removals })
    for (const QString& path : *names)
      if (!platform::isOwnFolderEntry(path))
        return path;
  return {};
}

QStringList PrintFolderPlan::removeStale() const
{
  // One failed removal does not stop the others.
  QStringList kept;
  for (const QString& path : m_removals)
    if (!QFile::remove(path))
      kept << path;
  return kept;
}

namespace output {

QString foreignEntryText(const QString& path)
{
  return path + QStringLiteral(" 是链接或特殊文件，未输出打印文件");
}

} // namespace output
