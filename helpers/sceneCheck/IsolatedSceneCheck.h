#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class StartedSceneCheck;

// Reads a case's "ive" scene bytes once in a short-lived child process (the program
// `sorvane-scenecheck`, under an address-space limit) before the program reads them itself. The
// scene-graph library's reader can crash, loop or allocate without bound on damaged bytes, which
// no in-process guard can stop; a child that fails in any of these ways only refuses the case.
// Touches no widget and blocks the calling thread, so it belongs on a worker thread.
class IsolatedSceneCheck
{
public:
  // What the check found. Only Ok lets the caller read the bytes in-process; every other value
  // refuses the case with the load-failure warning.
  enum class Result
  {
    Ok,             // the checker read a scene node from the bytes
    Refused,        // empty, damaged or cut-off bytes, or more memory than the checker may use
    Crashed,        // the checker ended by a signal or with an exit code it does not give
    TimedOut,       // the checker did not finish in time and was killed
    CheckerMissing, // the checker program could not be started
    VerdictLost     // the system reaped the checker before its exit code could be read
  };

  // File name of the checker program, expected next to the running executable.
  static constexpr const char* checkerFileName = "sorvane-scenecheck";

  // Time a check may take, in milliseconds, from start to exit. A sound scene takes well under
  // a second; a reader caught in a loop is killed when it runs out.
  static constexpr int defaultTimeoutMs = 20000;

  // Uses the checker next to the running executable (needs a QCoreApplication).
  IsolatedSceneCheck();
  // Uses the checker at `programPath`; tests point it at stand-ins.
  explicit IsolatedSceneCheck(const QString& programPath);

  const QString& programPath() const { return m_programPath; }

  // Starts the checker now, to be given its bytes later: its own start then overlaps with
  // whatever produces them.
  std::unique_ptr<StartedSceneCheck> start() const;

  // Runs the checker on `sceneBytes` (written to its standard input, no shell, no arguments) and
  // waits at most `timeoutMs` for it to exit; a checker still running then is killed. Empty
  // bytes are refused without starting it.
  Result check(const QByteArray& sceneBytes, int timeoutMs = defaultTimeoutMs) const;

  // A short English description of the result for the diagnostic log.
  static const char* resultText(Result result);

private:
  QString m_programPath;
};
