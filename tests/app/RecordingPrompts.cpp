/*
 * Stands in for the user's dialogs without blocking: the four box methods append "title|text" to
 * one shared list, in call order, for a test to compare or clear.
 */
#include "RecordingPrompts.h"

QMessageBox::StandardButton RecordingPrompts::question(QWidget*, const QString& title,
                                                       const QString& text,
                                                       QMessageBox::StandardButtons)
{
  shown << title + QLatin1Char('|') + text;
  return QMessageBox::No;
}

void RecordingPrompts::warning(QWidget*, const QString& title, const QString& text)
{
  shown << title + QLatin1Char('|') + text;
}

void RecordingPrompts::information(QWidget*, const QString& title, const QString& text)
{
  shown << title + QLatin1Char('|') + text;
}

void RecordingPrompts::critical(QWidget*, const QString& title, const QString& text)
{
  shown << title + QLatin1Char('|') + text;
}

QString RecordingPrompts::openFileName(QWidget*, const QString&, const QString&, const QString&)
{
  // A null name, as from a cancelled dialog.
  return {};
}

QString RecordingPrompts::saveFileName(QWidget*, const QString&, const QString& start,
                                       const QString&)
{
  // Calling an empty std::function would throw, so an unset answer gives a null name instead.
  return fileAnswer ? fileAnswer(start) : QString();
}
