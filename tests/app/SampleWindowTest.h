#pragma once

#include "app/MainWindow.h"
#include "RecordingPrompts.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class OSGAnimationModel;
class OSGDesignModel;
class QFutureWatcherBase;
class QtOSGScene;

// A shown main window with recording prompts, ready to open the shipped sample or a fixture.
class SampleWindowTest : public ::testing::Test
{
protected:
  static QString samplePath();

  void SetUp() override;

  // Opens `path` through the window and waits until the case is shown with its tabs.
  bool open(const QString& path);
  // Writes the case to `path` through the window and waits for the success message.
  bool saveAs(const QString& path);
  // Closes the shown case and opens `path` instead.
  bool reopen(const QString& path);
  // The next frame of the view, top row first; null when none was drawn in time.
  QImage capture();
  // The models of the window's open case, which the view shows.
  OSGDesignModel* designModel() const;
  OSGAnimationModel* animationModel() const;

  QTemporaryDir m_dir;
  std::unique_ptr<MainWindow> window;
  RecordingPrompts* prompts = nullptr;
  QtOSGScene* scene = nullptr;
  QFutureWatcherBase* reader = nullptr;
  QFutureWatcherBase* writer = nullptr;
};
