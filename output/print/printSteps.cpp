/*
 * Stage step counts become rounded boundaries on the printed sequence, and a printed step is
 * mapped back to its stage by searching those boundaries. File names are built separately: a
 * prefix from the case's name and date, then the jaw, the padded step and the extension.
 */
#include "output/print/printSteps.h"

#include "design/OSGDesignModel.h"
#include "geometry/pinyinInitials.h"
#include "stages/stageFractions.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace output {

QVector<int> stagePrintPositions(const QVector<double>& stepCounts, int printCount)
{
  QVector<int> positions;
  for (double share : stages::stageFractions(stepCounts))
    positions << int(std::round(share * printCount));
  // Pinned rather than left to rounding, so the last boundary is exactly the final step. The check
  // keeps `last()` off an empty list.
  if (!positions.isEmpty())
    positions.last() = printCount;
  return positions;
}

int attachmentStageOfStep(const QVector<int>& positions, int step)
{
  int latest = -1;
  for (int k : positions)
    if (k <= step)
      latest = std::max(latest, k);
  if (latest < 0)
    return 0;
  // For positions 0, 5, 12 and step 7, `latest` is 5 at index 1, giving stage 2.
  return int(positions.indexOf(latest)) + 1;
}

QString printStepText(int step)
{
  return QStringLiteral("%1").arg(step, 2, 10, QLatin1Char('0'));
}

QString printFilePrefix(const QString& patientName, const QString& filingDate)
{
  // Compared with '0' to '9' directly, because `QChar::isDigit` would also accept digits of other
  // scripts.
  QString digits;
  for (const QString& part : filingDate.split(QLatin1Char('-')).mid(0, 3))
    for (QChar c : part)
      if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        digits += c;
  return QStringLiteral("OB-XAL-%1-%2-").arg(digits, geometry::pinyinInitials(patientName));
}

QString printFilePrefix(const OSGDesignModel& design)
{
  const std::vector<std::string>& descriptions = design.getDescriptions();
  const auto text = [&](std::size_t index) {
    return index < descriptions.size() ? QString::fromUtf8(descriptions[index].c_str()) : QString();
  };
  return printFilePrefix(text(0), text(1));
}

QString printFilePath(const QString& folder, const QString& prefix, const QString& jaw, int step)
{
  return QDir(folder).filePath(prefix + jaw + printStepText(step) + QStringLiteral(".stl"));
}

} // namespace output
