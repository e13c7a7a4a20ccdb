#include "app/MessageBoxPrompts.h"

#include <QFileDialog>

QMessageBox::StandardButton MessageBoxPrompts::question(QWidget* parent, const QString& title,
                                                        const QString& text,
                                                        QMessageBox::StandardButtons buttons)
{
  const bool hasCancel = buttons.testFlag(QMessageBox::Cancel);
  const QMessageBox::StandardButton fallback = hasCancel ? QMessageBox::Cancel : QMessageBox::No;
  const auto answer = QMessageBox::question(parent, title, text, buttons, fallback);
  if (answer == QMessageBox::Yes || answer == QMessageBox::No || answer == QMessageBox::Cancel)
    return answer;
  return fallback;
}

void MessageBoxPrompts::warning(QWidget* parent, const QString& title, const QString& text)
{
  QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

void MessageBoxPrompts::information(QWidget* parent, const QString& title, const QString& text)
{
  QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

void MessageBoxPrompts::critical(QWidget* parent, const QString& title, const QString& text)
{
  QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

QString MessageBoxPrompts::openFileName(QWidget* parent, const QString& caption,
                                        const QString& start, const QString& filter)
{
  return QFileDialog::getOpenFileName(parent, caption, start, filter);
}

QString MessageBoxPrompts::saveFileName(QWidget* parent, const QString& caption,
                                        const QString& start, const QString& filter)
{
  return QFileDialog::getSaveFileName(parent, caption, start, filter);
}
