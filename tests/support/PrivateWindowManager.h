#pragma once

#include <QString>

#include <sys/types.h>

// A window manager on the process's own X server, when the environment names one in
// SORVANE_TEST_WINDOW_MANAGER (a program such as "openbox"); nothing otherwise. Windows then get
// frames and the manager's placement and maximising, as on a desktop. Start it before the
// application connects, so that Qt sees what the manager supports from the start; it ends with
// the object, or with the X server.
class PrivateWindowManager
{
public:
  PrivateWindowManager();
  ~PrivateWindowManager();
  PrivateWindowManager(const PrivateWindowManager&) = delete;
  PrivateWindowManager& operator=(const PrivateWindowManager&) = delete;

  // Why the named manager did not come up; empty when it runs or none was asked for.
  QString errorText() const { return m_error; }

private:
  bool waitUntilManaging();

  pid_t m_pid = -1;
  QString m_error;
};
