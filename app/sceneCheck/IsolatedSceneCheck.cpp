#include "app/sceneCheck/IsolatedSceneCheck.h"

#include "app/sceneCheck/sceneCheckExitCode.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>

namespace {

// Time left to reap a killed checker, in milliseconds; a killed process is gone at once.
constexpr int reapAfterKillMs = 5000;

} // namespace

IsolatedSceneCheck::IsolatedSceneCheck()
  : m_programPath(QDir(QCoreApplication::applicationDirPath()).filePath(checkerFileName))
{}

IsolatedSceneCheck::IsolatedSceneCheck(const QString& programPath)
  : m_programPath(programPath)
{}

IsolatedSceneCheck::Result IsolatedSceneCheck::check(const QByteArray& sceneBytes,
                                                     int timeoutMs) const
{
  if (sceneBytes.isEmpty())
    return Result::Refused;

  QProcess checker;
  // The checker's warnings about damaged bytes go to our diagnostic output; what it might print
  // to standard output is dropped rather than buffered here without bound.
  checker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  checker.setStandardOutputFile(QProcess::nullDevice());
  const QDeadlineTimer deadline(timeoutMs);
  checker.start(m_programPath, QStringList());
  if (!checker.waitForStarted(deadline.remainingTime())) {
    if (checker.error() == QProcess::FailedToStart)
      return Result::CheckerMissing;
    checker.kill();
    checker.waitForFinished(reapAfterKillMs);
    return Result::TimedOut;
  }

  // The bytes are written while waiting below; closing the channel afterwards ends the input
  // once all of them have gone out. A checker that exits early leaves the rest unwritten,
  // which Qt handles without a broken-pipe signal.
  checker.write(sceneBytes);
  checker.closeWriteChannel();
  if (!checker.waitForFinished(deadline.remainingTime())) {
    checker.kill();
    checker.waitForFinished(reapAfterKillMs);
    return Result::TimedOut;
  }
  if (checker.exitStatus() != QProcess::NormalExit)
    return Result::Crashed;
  switch (checker.exitCode()) {
    case app::sceneCheckNodeRead:
      return Result::Ok;
    case app::sceneCheckRefused:
    case app::sceneCheckNoReader:
      // Without the plugin the program cannot read the scene either: the case is refused.
      return Result::Refused;
    default:
      return Result::Crashed;
  }
}

const char* IsolatedSceneCheck::resultText(Result result)
{
  switch (result) {
    case Result::Ok:
      return "scene read by the checker";
    case Result::Refused:
      return "scene refused by the checker";
    case Result::Crashed:
      return "scene checker crashed";
    case Result::TimedOut:
      return "scene checker timed out";
    case Result::CheckerMissing:
      return "scene checker could not be started";
  }
  return "unknown scene check result";
}
