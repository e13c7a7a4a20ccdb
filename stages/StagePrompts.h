#pragma once

#include <QString>

class QWidget;

// The questions and the name input of the stage tabs. The tabs ask through this, so tests
// answer from a script instead of opening modal boxes.
class StagePrompts
{
public:
  virtual ~StagePrompts() = default;

  // A Yes/No question on `parent`, No the default; true for Yes.
  virtual bool question(QWidget* parent, const QString& title, const QString& text) = 0;
  // A warning with one OK button.
  virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
  // A line of text, starting as `text`; false when the user cancelled.
  virtual bool textInput(QWidget* parent, const QString& title, const QString& label,
                         QString& text) = 0;
};
