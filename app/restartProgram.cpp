#include "app/restartProgram.h"

#include <QCoreApplication>
#include <QProcess>

namespace app {

namespace {

QString& programPath()
{
  static QString path;
  return path;
}

} // namespace

void captureProgramPath()
{
  programPath() = QCoreApplication::applicationFilePath();
}

bool restartProgram(const QStringList& arguments)
{
  if (programPath().isEmpty())
    return false;
  return QProcess::startDetached(programPath(), arguments);
}

} // namespace app
