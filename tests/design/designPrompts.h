#pragma once

#include "design/DesignPrompts.h"

#include <QProgressDialog>
#include <QStringList>

namespace testcase {

// Answers the design model's questions with `answer` and keeps every text asked or told; shows
// no progress.
class RecordingPrompts : public DesignPrompts
{
public:
  QStringList texts;
  QMessageBox::StandardButton answer = QMessageBox::No;

  QMessageBox::StandardButton showMessageBox(QMessageBox::Icon, const QString&, const QString& text,
                                             QMessageBox::StandardButtons,
                                             QMessageBox::StandardButton) override
  {
    texts << text;
    return answer;
  }
  std::unique_ptr<QProgressDialog> createProgress(const QString&, const QString&, int) override
  {
    return nullptr;
  }
};

} // namespace testcase
