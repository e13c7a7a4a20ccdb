#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The questions, messages and file choices of the main window's file commands. The window asks
// through this, so tests answer from a script instead of opening modal boxes.
class UserPrompts
{
public:
  virtual ~UserPrompts() = default;

  // A question box on `parent` with `buttons`; the last one named is the default. A box closed
  // without a choice answers No (Yes/No) or Cancel (Yes/No/Cancel).
  virtual QMessageBox::StandardButton question(QWidget* parent, const QString& title,
                                               const QString& text,
                                               QMessageBox::StandardButtons buttons) = 0;
  // Message boxes with one OK button.
  virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
  virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
  virtual void critical(QWidget* parent, const QString& title, const QString& text) = 0;
  // A file to open or to save to, starting at `start` (a folder or a suggested file); empty
  // when the user chose none.
  virtual QString openFileName(QWidget* parent, const QString& caption, const QString& start,
                               const QString& filter) = 0;
  virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& start,
                               const QString& filter) = 0;
};
