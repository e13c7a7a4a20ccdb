/*
 * Shows the program's questions and notices as modal Qt message boxes and asks for file paths with
 * Qt's file dialogs. The four kinds of box go through one helper, which prepares the text, sets
 * the default button and blocks until the user answers. Only a question hands an answer back,
 * reduced to Yes, No or Cancel; the notices have a single button and drop the result.
 */
#include "app/MessageBoxPrompts.h"

#include <QFileDialog>

namespace {

// A box shows its text as plain text, whatever a file name in it looks like. A long path would
// otherwise run past the box or break inside a word: an invisible break opportunity after each
// path separator and underscore lets it wrap there.
QString withPathBreaks(const QString& text)
{
  constexpr QChar zeroWidthSpace(0x200B);
  QString shown;
  // Room for one break in eight characters, such as 90 for a text of 80; more breaks only cost a
  // reallocation.
  shown.reserve(text.size() + text.size() / 8);
  for (const QChar c : text) {
    shown += c;
    // The break follows the separator, so "/a_b" gets one after the slash and one after the
    // underscore. Only the shown copy changes; the caller's path stays as it was.
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('_'))
      shown += zeroWidthSpace;
  }
  return shown;
}

QMessageBox::StandardButton showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton)
{
  QMessageBox box(icon, title, withPathBreaks(text), buttons, parent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(defaultButton);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

// Cancel is the default where it is offered, otherwise No, so pressing Enter at once never agrees.
// Any result other than Yes, No or Cancel also comes back as that default, so a caller offering
// another button would not see it chosen.
QMessageBox::StandardButton MessageBoxPrompts::question(QWidget* parent, const QString& title,
                                                        const QString& text,
                                                        QMessageBox::StandardButtons buttons)
{
  const bool hasCancel = buttons.testFlag(QMessageBox::Cancel);
  const QMessageBox::StandardButton fallback = hasCancel ? QMessageBox::Cancel : QMessageBox::No;
  const auto answer = showBox(parent, QMessageBox::Question, title, text, buttons, fallback);
  if (answer == QMessageBox::Yes || answer == QMessageBox::No || answer == QMessageBox::Cancel)
    return answer;
  return fallback;
}

void MessageBoxPrompts::warning(QWidget* parent, const QString& title, const QString& text)
{
  showBox(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBoxPrompts::information(QWidget* parent, const QString& title, const QString& text)
{
  showBox(parent, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBoxPrompts::critical(QWidget* parent, const QString& title, const QString& text)
{
  showBox(parent, QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

// An empty string means the user cancelled, here and in `saveFileName`.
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
