#pragma once

#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

// A virtual X server (Xvfb) that belongs to this process alone, for the life of the object, with
// one screen of 1920 x 1080 or the size named in SORVANE_TEST_SCREEN (such as "1366x768"). Once
// it runs, DISPLAY and XAUTHORITY name it, for this process and the programs it starts; it ends
// with the object, or with the process if that dies first.
//
// Tests that share one X server see each other's windows, focus and pointer, and several
// `xvfb-run -a` started at once race for display numbers: after ten lost races xvfb-run runs its
// command anyway, on a display where its own server never started, so every connection fails.
// Here the server picks a free display itself (-displayfd) and admits only the holder of a cookie
// written before it starts, which needs no display number.
class PrivateXServer
{
public:
  PrivateXServer();
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  bool isRunning() const { return m_pid > 0; }
  // Why the server did not start, with what it wrote; empty while it runs.
  QString errorText() const { return m_error; }

private:
  bool writeCookie(const QString& path);
  void start(const QString& authFile, const QString& logFile);
  QString readDisplayNumber(int fd);
  void stop();

  QTemporaryDir m_dir;
  pid_t m_pid = -1;
  QString m_display;
  QString m_error;
};
