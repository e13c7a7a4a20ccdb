#pragma once

#include "app/UserPrompts.h"

// The prompts of the running program: Qt's modal message boxes, showing their texts as plain text
// that wraps long paths after their separators, and file dialogs.
class MessageBoxPrompts : public UserPrompts
{
public:
  QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                       QMessageBox::StandardButtons buttons) override;
  void warning(QWidget* parent, const QString& title, const QString& text) override;
  void information(QWidget* parent, const QString& title, const QString& text) override;
  void critical(QWidget* parent, const QString& title, const QString& text) override;
  QString openFileName(QWidget* parent, const QString& caption, const QString& start,
                       const QString& filter) override;
  QString saveFileName(QWidget* parent, const QString& caption, const QString& start,
                       const QString& filter) override;
};
