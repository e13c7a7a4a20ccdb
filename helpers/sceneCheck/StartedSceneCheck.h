#pragma once

#include "helpers/sceneCheck/IsolatedSceneCheck.h"
#include "platform/ChildProcess.h"
#include "platform/OwnedDescriptor.h"

#include <QByteArray>
#include <QString>

// A scene checker process started ahead of the bytes it is to read (IsolatedSceneCheck::start),
// so that loading the checker and its plugin overlaps with decoding the case file. Until it is
// given its bytes it waits on its input without using the processor; one never given them, or
// still running when its time is up, is killed when this object goes. It touches no widget and
// may be started on one thread and given its bytes on another, by one thread at a time.
class StartedSceneCheck
{
public:
  explicit StartedSceneCheck(const QString& programPath);
  ~StartedSceneCheck();
  StartedSceneCheck(const StartedSceneCheck&) = delete;
  StartedSceneCheck& operator=(const StartedSceneCheck&) = delete;

  // Writes the bytes to the checker's standard input and waits at most `timeoutMs` for its
  // verdict, as IsolatedSceneCheck::check does. Only the first call checks; the checker is
  // gone after it.
  IsolatedSceneCheck::Result check(const QByteArray& sceneBytes,
                                   int timeoutMs = IsolatedSceneCheck::defaultTimeoutMs);

private:
  // The write end of the checker's standard input, until the bytes are written; made before the
  // checker, which is started with it. The checker is killed and reaped when this object goes.
  platform::OwnedDescriptor m_input;
  platform::ChildProcess m_checker;
};
