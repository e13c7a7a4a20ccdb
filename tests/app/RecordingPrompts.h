#pragma once

#include "app/UserPrompts.h"

#include <QStringList>

#include <functional>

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
