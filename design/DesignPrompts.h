#pragma once

#include <QMessageBox>
#include <QString>

#include <memory>

class QProgressDialog;

// How the design model asks the user and shows the progress of its long operations. The 3D view
// answers with its own message boxes and progress dialogs; tests answer from a script. Without
// one the model asks nobody: a question takes its default button and a message only reaches the
// log.
class DesignPrompts
{
public:
  virtual ~DesignPrompts() = default;

  // A message box with `buttons` over the view; returns the button chosen.
  virtual QMessageBox::StandardButton showMessageBox(
    QMessageBox::Icon icon, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) = 0;

  // A shown progress dialog without a cancel button, value 0 of `maximum`, which keeps the
  // window from input while it is open; null when progress is not shown.
  virtual std::unique_ptr<QProgressDialog> createProgress(const QString& label,
                                                          const QString& title, int maximum) = 0;
};
