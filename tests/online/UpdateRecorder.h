#pragma once

#include "online/UpdateHooks.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// Stands in for the world outside the update dialogs: records the processes they start, the
// rights they ask for and how they end the program, and answers as told.
struct UpdateRecorder
{
  QList<QPair<QString, QStringList>> started;
  QList<QStringList> elevated;
  QList<int> quits;
  bool startSucceeds = true;
  bool folderWritable = true;
  int elevationStatus = 0;
  bool otherInstance = false;
  bool unsaved = false;
  // Runs in place of the administrator step when set; `elevationStatus` answers otherwise.
  std::function<int(const QStringList& arguments)> administratorStep;

  UpdateHooks hooks(const QString& programFolder, const QByteArray& publicKey)
  {
    UpdateHooks hooks = UpdateHooks::standard();
    hooks.startDetached = [this](const QString& program, const QStringList& arguments) {
      started.append({ program, arguments });
      return startSucceeds;
    };
    hooks.quit = [this](int exitCode) { quits << exitCode; };
    hooks.runElevated = [this](const QStringList& arguments) {
      elevated << arguments;
      return administratorStep ? administratorStep(arguments) : elevationStatus;
    };
    hooks.canWrite = [this](const QString&) { return folderWritable; };
    hooks.otherInstanceRunning = [this] { return otherInstance; };
    hooks.unsavedChanges = [this] { return unsaved; };
    hooks.programPath = programFolder + QStringLiteral("/sorvane");
    hooks.publicKey = publicKey;
    return hooks;
  }
};
