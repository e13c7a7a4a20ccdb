#pragma once

#include <QString>
#include <QStringList>

class QProgressBar;
class QuaZip;

// Unpacks an update package into a folder, advancing a progress bar by the bytes read. Each entry
// must name a plain file or folder inside the target: an absolute name, a ".." part, a name that
// leaves the target once cleaned, or a link (or any other special file) abandons the whole
// extraction, and what was already written is removed again. Of an entry's mode only whether it
// is executable counts: files become 0644 or 0755, folders 0755.
class ZipExtractor
{
public:
  // Extracts every entry of `archive` (open for reading) into `targetFolder`; `progressBar` may
  // be null. The archive is closed afterwards.
  ZipExtractor(QuaZip* archive, const QString& targetFolder, QProgressBar* progressBar);

  // Every entry was extracted.
  bool succeeded() const { return m_succeeded; }

  // Writes the current entry of `archive` (or the one named `entryName`) to `destination`; a
  // destination ending in "/" is a folder. False on any failure, with no partial file left.
  bool extractEntry(QuaZip* archive, const QString& entryName, const QString& destination);
  // Deletes `paths` in order, stopping at the first that cannot be deleted; true when all went.
  static bool removeFiles(const QStringList& paths);

  // The path an entry named `entryName` takes below `targetFolder`, or an empty text when the
  // entry may not be extracted there.
  static QString destinationOf(const QString& targetFolder, const QString& entryName);

private:
  void advance(qint64 bytes);

  qint64 m_bytesWritten = 0;
  QProgressBar* m_progressBar = nullptr;
  bool m_succeeded = false;
};
