#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/types.h>

namespace platform {

// Writes a file the program names itself (a case, a print step, a screenshot, a report copy, a
// desktop entry) as a regular entry of its folder. The content goes into a new file created
// beside the name, which is synced and then renamed onto the name: readers see the earlier file
// or the new one whole, never a part, and a link put at the name meanwhile is replaced by the
// rename, never written through. What stands at the name when writing starts and is not a
// regular file (a link, also one leading nowhere, a folder, a pipe, a device) is refused and left
// as it is.
//
// An earlier file keeps its permission bits; a new one gets 0666 less the umask, as files the
// program creates by name do. The writer is not shared between threads; separate writers may run
// on any threads.
class OwnFileWriter
{
public:
  explicit OwnFileWriter(QString path);
  // A file not committed goes, and the name keeps what it had.
  ~OwnFileWriter();

  OwnFileWriter(const OwnFileWriter&) = delete;
  OwnFileWriter& operator=(const OwnFileWriter&) = delete;

  // Refuses an entry at the name that is not a regular file, then creates the new file beside
  // it. False when refused or when the folder does not take the file.
  bool open();
  // Where the content goes between open() and commit().
  QIODevice* device() { return &m_file; }
  // Puts the content under the name once it is all on disk. False when open() failed, a write
  // failed or the file could not be synced or renamed; the name then keeps what it had.
  bool commit();
  // Why open() or commit() failed, for the log.
  const QString& errorString() const { return m_error; }

  // The whole job for content at hand.
  static bool write(const QString& path, const QByteArray& bytes);

private:
  bool fail(const QString& why);
  void discard();

  QString m_path;
  QString m_temporaryPath;
  QFile m_file;
  mode_t m_keptMode = 0; // the earlier file's bits; 0 for a new file
  QString m_error;
};

} // namespace platform
