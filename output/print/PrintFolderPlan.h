#pragma once

#include <QString>
#include <QStringList>

struct PrintRange;

// What an export of a range does to its folder. It writes the step files of the range and
// removes the earlier step files its set no longer holds: those named as it names them under
// the same prefix, of the jaws it writes, whose step lies beyond the plan's last step
// (`PrintRange::printCount`). A default export, which writes every step of both jaws, so
// replaces the earlier set whole; a custom export reprints part of it and leaves the rest.
// Nothing else in the folder is touched. A link or other entry that is not a regular file of
// the folder, in place of any of those names or of the folder itself, stops the export before
// anything is written or removed.
class PrintFolderPlan
{
public:
  PrintFolderPlan(QString folder, const QString& prefix, const PrintRange& range);

  // The earlier step files it removes, whatever stands under such a name, in name order.
  const QStringList& removals() const { return m_removals; }

  // The folder, when it is there but no folder of its own, else the first name to be written
  // or removed that is taken by a link, a folder, a pipe or a device; empty when the export may
  // go ahead. A folder that is not there yet holds nothing to check.
  QString foreignEntry() const;

  // Removes the removals; returns those that stay.
  QStringList removeStale() const;

private:
  QString m_folder;
  QStringList m_writes; // the step files of the range, checked by foreignEntry()
  QStringList m_removals;
};

namespace output {

// What the user is told about an entry the export refuses to write or remove.
QString foreignEntryText(const QString& path);

} // namespace output
