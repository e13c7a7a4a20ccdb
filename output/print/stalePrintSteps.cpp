/*
 * Clears a folder for a new export by matching each entry's name against the export's naming
 * scheme, then sparing the jaw and step combinations the new range will overwrite. Names that do
 * not fit the scheme exactly are passed over.
 */
#include "output/print/stalePrintSteps.h"

#include "output/print/PrintExport.h"
#include "output/print/printSteps.h"

#include "platform/ownFolderEntry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace output {

QStringList removeStalePrintSteps(const QString& folder, const QString& prefix,
                                  const PrintRange& range)
{
  // The prefix is escaped so that its characters match literally, and the anchors keep longer
  // names that merely contain a print name from matching.
  const QRegularExpression printFileName(
    QStringLiteral("^%1([UL])([0-9]+)\\.stl$").arg(QRegularExpression::escape(prefix)));
  QStringList failed;
  const QDir dir(folder);
  for (const QString& name :
       dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
    const QRegularExpressionMatch match = printFileName.match(name);
    if (!match.hasMatch())
      continue;
    bool ok = false;
    // `ok` turns false when the digits exceed an int.
    const int step = match.captured(2).toInt(&ok);
    // A step not written as the export writes it ("U003") is no file of its set.
    if (!ok || match.captured(2) != printStepText(step))
      continue;
    const bool upper = match.captured(1) == QLatin1String("U");
    // The step range protects a file only if its jaw is exported too; with `range.upper` false,
    // every matching "U" file goes.
    if ((upper ? range.upper : range.lower) && step >= range.startStep && step <= range.endStep)
      continue;
    const QString path = dir.filePath(name);
    if (platform::isOwnFolderEntry(path) && !QFile::remove(path))
      failed << path;
  }
  return failed;
}

} // namespace output
