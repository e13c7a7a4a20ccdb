#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// What the update and reinstall dialogs do to the world outside themselves: start and end
// processes, ask for administrator rights, look at the program's own file and the other running
// instances. `standard()` gives the real ones; tests replace single members.
struct UpdateHooks
{
  // Starts `program` by its path with `arguments`, detached and without a shell; true when it
  // started.
  std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
  // Ends this process with `exitCode`, without asking its windows.
  std::function<void(int exitCode)> quit;
  // Runs the program with `arguments` as administrator and waits for it to end, the window
  // staying responsive meanwhile; the result is its exit status: 126 when the user declined,
  // 127 when it could not be run.
  std::function<int(const QStringList& arguments)> runElevated;
  // Whether this process may write into `folder`; when it may not, an update needs the rights.
  std::function<bool(const QString& folder)> canWrite;
  // Another instance of the program runs; the check warns the user itself.
  std::function<bool()> otherInstanceRunning;
  // The open case has changes that an update or reinstall would lose.
  std::function<bool()> unsavedChanges;
  // The running program's executable, taken before an update can replace it.
  QString programPath;
  // The key that downloaded code must be signed with.
  QByteArray publicKey;

  static UpdateHooks standard();
  QString programFolder() const;
};

namespace online {

// Exit statuses of `UpdateHooks::runElevated`.
constexpr int elevationDeclined = 126;
constexpr int elevationUnavailable = 127;

} // namespace online
