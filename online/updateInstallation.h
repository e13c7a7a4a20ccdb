#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QProgressBar;

// Installing a downloaded update package, the same way whoever runs it: the user's own process
// where it may write the program folder, and otherwise the administrator step
// "<program> applyupdate <package>", which needs no display and no network.
namespace online {

enum class UpdateInstallation
{
  Installed,
  // The package is not a regular file, not signed by the key, or not a sound archive: nothing
  // was installed.
  Refused,
  // The package could not be installed (no room, a file of the program folder in the way):
  // whatever was installed was taken back.
  Failed,
};

// Exit statuses of the administrator step besides 0; pkexec itself ends with 126 and 127.
constexpr int updateRefusedStatus = 2;
constexpr int updateFailedStatus = 3;

// The file the administrator step finds a package's signature in.
QString signatureFileOf(const QString& packagePath);

// Copies the package at `packagePath` and its signature (signatureFileOf) into a new folder that
// only this process's user can write, opening neither through a link and taking only regular
// files, so that nobody can change them after the check; checks the signature against
// `publicKey` on that copy, unpacks it, checks its checksum files and installs it over
// `programFolder`. `replaced`, when given, receives the files moved aside; `progressBar`, when
// given, follows the unpacking.
UpdateInstallation installUpdatePackage(const QString& packagePath, const QString& programFolder,
                                        const QByteArray& publicKey,
                                        QStringList* replaced = nullptr,
                                        QProgressBar* progressBar = nullptr);

// The administrator step, `argv` being "<program> applyupdate <package>": installs the package
// into the folder of the running program and removes the files moved aside (the user's process
// may not). Runs a QCoreApplication and nothing of a display. The result is the exit status: 0,
// updateRefusedStatus or updateFailedStatus.
int applyUpdateStep(int argc, char** argv, const QByteArray& publicKey);

} // namespace online
