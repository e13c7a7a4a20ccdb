// Writes the desktop entry, the file type and the icon of the installed program into a folder,
// from the same definition the program registers for its user at start-up.
#include "platform/FileAssociation.h"
#include "platform/OwnFileWriter.h"
#include "resources/registerResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char* argv[])
{
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 3) {
    std::fprintf(stderr, "usage: writeDesktopFiles <installed program path> <output folder>\n");
    return 2;
  }
  resources::registerResources();
  QFile icon(QStringLiteral(":/Resources/sorvane-logo-gray.png"));
  if (!icon.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "writeDesktopFiles: the program icon is missing\n");
    return 1;
  }
  const QByteArray iconPng = icon.readAll();
  const FileAssociation association(arguments.at(1), iconPng);
  const QDir folder(arguments.at(2));
  const auto write = [&folder](const QString& name, const QByteArray& bytes) {
    return platform::OwnFileWriter::write(folder.filePath(name), bytes);
  };
  const bool written =
    folder.mkpath(QStringLiteral(".")) &&
    write(QLatin1String(FileAssociation::desktopFileName()), association.desktopEntry()) &&
    write(QStringLiteral("sorvane-ivex.xml"), association.mimePackage()) &&
    write(QStringLiteral("sorvane.png"), iconPng);
  if (!written) {
    std::fprintf(stderr, "writeDesktopFiles: cannot write into %s\n", qPrintable(folder.path()));
    return 1;
  }
  return 0;
}
