/*
 * Puts stage prompts to the user as blocking Qt dialogs and reduces the user's choice to a plain
 * result for the caller.
 */
#include "stages/DialogStagePrompts.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

bool DialogStagePrompts::question(QWidget* parent, const QString& title, const QString& text)
{
  // No is the preselected button, so a stray Enter declines.
  return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void DialogStagePrompts::warning(QWidget* parent, const QString& title, const QString& text)
{
  QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

bool DialogStagePrompts::textInput(QWidget* parent, const QString& title, const QString& label,
                                   QString& text)
{
  bool accepted = false;
  const QString answer =
    QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &accepted);
  // On cancel the caller's text keeps its old value.
  if (accepted)
    text = answer;
  return accepted;
}
