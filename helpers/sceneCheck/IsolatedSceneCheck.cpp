/*
 * Runs the scene checker through StartedSceneCheck, keeping only the program's path itself. A
 * caller either starts a checker and feeds it later, or has both done in one blocking call; each
 * start makes a new process.
 */
#include "helpers/sceneCheck/IsolatedSceneCheck.h"

#include "helpers/sceneCheck/StartedSceneCheck.h"

#include <QCoreApplication>
#include <QDir>

IsolatedSceneCheck::IsolatedSceneCheck()
  : m_programPath(QDir(QCoreApplication::applicationDirPath()).filePath(checkerFileName))
{}

IsolatedSceneCheck::IsolatedSceneCheck(const QString& programPath)
  : m_programPath(programPath)
{}

std::unique_ptr<StartedSceneCheck> IsolatedSceneCheck::start() const
{
  // A failed launch still gives an object; it shows only as CheckerMissing from that object's
  // check.
  return std::make_unique<StartedSceneCheck>(m_programPath);
}

IsolatedSceneCheck::Result IsolatedSceneCheck::check(const QByteArray& sceneBytes,
                                                     int timeoutMs) const
{
  if (sceneBytes.isEmpty())
    return Result::Refused;
  // The temporary lives until the result is computed, then its destructor ends a checker that
  // timed out.
  return start()->check(sceneBytes, timeoutMs);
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
    case Result::VerdictLost:
      return "scene checker's exit code was lost";
  }
  // Reached only by a value outside the enumeration.
  return "unknown scene check result";
}
