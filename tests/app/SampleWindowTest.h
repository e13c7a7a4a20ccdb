#pragma once

#include "app/MainWindow.h"
#include "app/UserPrompts.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QFutureWatcherBase;
class QtOSGScene;

// Writes down every box instead of showing it; every question is answered No. A file asked for
// comes from `fileAnswer` (none when unset), which sees the suggestion.
class RecordingPrompts : public UserPrompts
{
public:
  QMessageBox::StandardButton question(QWidget*, const QString& title, const QString& text,
                                       QMessageBox::StandardButtons) override;
  void warning(QWidget*, const QString& title, const QString& text) override;
  void information(QWidget*, const QString& title, const QString& text) override;
  void critical(QWidget*, const QString& title, const QString& text) override;
  QString openFileName(QWidget*, const QString&, const QString& start, const QString&) override;
  QString saveFileName(QWidget*, const QString&, const QString& start, const QString&) override;

  // Each box as "title|text".
  QStringList shown;
  std::function<QString(const QString& start)> fileAnswer;
};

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

  QTemporaryDir m_dir;
  std::unique_ptr<MainWindow> window;
  RecordingPrompts* prompts = nullptr;
  QtOSGScene* scene = nullptr;
  QFutureWatcherBase* reader = nullptr;
  QFutureWatcherBase* writer = nullptr;
};
