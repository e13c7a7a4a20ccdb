#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

// Answers every message box the code under test runs with `button` and keeps its texts.
class BoxResponder
{
public:
  explicit BoxResponder(QMessageBox::StandardButton button = QMessageBox::Ok)
  {
    QObject::connect(&m_timer, &QTimer::timeout, [this, button] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        m_texts << box->text();
        box->button(button)->click();
      }
    });
    m_timer.start(20);
  }
  const QStringList& texts() const { return m_texts; }

private:
  QTimer m_timer;
  QStringList m_texts;
};
