#pragma once

#include <QByteArray>
#include <QString>

// The desktop's link from ".ivex" files to the program (XDG): the MIME type
// "application/x-sorvane-ivex" with the glob "*.ivex" under $XDG_DATA_HOME/mime/packages, the
// program's desktop entry under $XDG_DATA_HOME/applications and the default handler line in
// $XDG_CONFIG_HOME/mimeapps.list, and the program's icon for both.
class FileAssociation
{
public:
  // `programPath` is the executable the desktop entry starts with the chosen file; `iconPng`,
  // a 256×256 PNG picture, becomes the icon of the program and of its files (none when empty).
  FileAssociation(QString programPath, QByteArray iconPng);

  // Writes whatever differs from the wanted state and, when something changed, has the
  // desktop's caches rebuilt. Files that cannot be written are left as they are: the association
  // then stays as it was. A user's default-application list that exists but cannot be read is
  // never replaced; that is logged. True when something was written.
  bool registerAssociation() const;

  // The desktop entry's Exec value: the program path quoted and escaped by the rules of
  // freedesktop desktop entries, then the file argument.
  static QString execLine(const QString& programPath);
  // `content` with the default handler of `mimeType` set to `desktopFile` in its
  // "[Default Applications]" group; everything else is kept.
  static QByteArray withDefaultHandler(const QByteArray& content, const QString& mimeType,
                                       const QString& desktopFile);

  static const char* mimeType();
  static const char* desktopFileName();

  // The file type and the desktop entry as registration writes them; installation ships the
  // same for the installed program.
  QByteArray mimePackage() const;
  QByteArray desktopEntry() const;

private:
  // Sets our default handler in the user's `mimeApps` file; true when it was written.
  static bool registerDefaultHandler(const QString& mimeApps);

  QString m_programPath;
  QByteArray m_iconPng;
};
