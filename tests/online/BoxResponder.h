#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

// Answers every message box the code under test runs with `button` and keeps its texts, and
// where on the screen each box stood over which parent.
class BoxResponder
{
public:
  explicit BoxResponder(QMessageBox::StandardButton button = QMessageBox::Ok)
  {
    QObject::connect(&m_timer, &QTimer::timeout, [this, button] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        m_texts << box->text();
        m_places << box->frameGeometry();
        m_parents << box->parentWidget();
        box->button(button)->click();
      }
    });
    m_timer.start(20);
  }
  const QStringList& texts() const { return m_texts; }
  const QList<QRect>& places() const { return m_places; }
  const QList<QWidget*>& parents() const { return m_parents; }

private:
  QTimer m_timer;
  QStringList m_texts;
  QList<QRect> m_places;
  QList<QWidget*> m_parents;
};
