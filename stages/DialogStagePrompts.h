#pragma once

#include "stages/StagePrompts.h"

// The stage prompts of the running program: Qt's modal message boxes and input dialog.
class DialogStagePrompts : public StagePrompts
{
public:
  bool question(QWidget* parent, const QString& title, const QString& text) override;
  void warning(QWidget* parent, const QString& title, const QString& text) override;
  bool textInput(QWidget* parent, const QString& title, const QString& label,
                 QString& text) override;
};
