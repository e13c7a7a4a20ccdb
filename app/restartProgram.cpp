/*
 * Keeps one executable path in a function-local static, which the capture writes and both the
 * getter and the restart read.
 */
#include "app/restartProgram.h"

#include <QCoreApplication>
#include <QProcess>

namespace app {

namespace {

QString& capturedPath()
{
  static QString path;
  return path;
}

} // namespace

void captureProgramPath()
{
  // Qt can give this path only once the application object exists.
  capturedPath() = QCoreApplication::applicationFilePath();
}

QString programPath()
{
  return capturedPath();
}

bool restartProgram(const QStringList& arguments)
{
  if (capturedPath().isEmpty())
    return false;
  return QProcess::startDetached(capturedPath(), arguments);
}

} // namespace app
