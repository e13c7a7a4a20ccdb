/*
 * Supplies the real process, permission and instance checks behind the hooks, so a caller can take
 * the standard set and replace single members. Elevated runs go through pkexec, and its exit
 * status is passed on.
 */
#include "online/UpdateHooks.h"

#include "online/fileSignature.h"
#include "platform/processInstances.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

namespace {

int runThroughPkexec(const QStringList& arguments)
{
  QProcess pkexec;
  QEventLoop loop;
  QObject::connect(&pkexec, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop,
                   &QEventLoop::quit);
  pkexec.start(QStringLiteral("pkexec"), arguments);
  if (!pkexec.waitForStarted())
    return online::elevationUnavailable;
  // A process that ended during waitForStarted has already emitted its finished signal; entering
  // the loop then would wait forever, since a quit before exec has no effect.
  if (pkexec.state() != QProcess::NotRunning)
    loop.exec();
  // After a crash the exit code means nothing, so it counts as 127; a normal exit keeps its code,
  // such as 126.
  return pkexec.exitStatus() == QProcess::NormalExit ? pkexec.exitCode()
                                                     : online::elevationUnavailable;
}

} // namespace

UpdateHooks UpdateHooks::standard()
{
  UpdateHooks hooks;
  hooks.startDetached = [](const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
  };
  hooks.quit = [](int exitCode) { QCoreApplication::exit(exitCode); };
  hooks.runElevated = runThroughPkexec;
  hooks.canWrite = [](const QString& folder) { return QFileInfo(folder).isWritable(); };
  hooks.otherInstanceRunning = platform::checkMultipleInstances;
  hooks.unsavedChanges = [] { return false; };
  // Start-up reads the path first, before anything can replace the file, and Qt keeps that
  // first answer.
  hooks.programPath = QCoreApplication::applicationFilePath();
  hooks.publicKey = online::vendorPublicKey();
  return hooks;
}

QString UpdateHooks::programFolder() const
{
  return QFileInfo(programPath).absolutePath();
}
