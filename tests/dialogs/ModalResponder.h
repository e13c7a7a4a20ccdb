#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers modal windows the code under test opens and runs: every few milliseconds, while the
// code waits in the window's own event loop, `answer` gets the active modal window of type T.
template<typename T>
class ModalResponder
{
public:
  explicit ModalResponder(std::function<void(T*)> answer)
  {
    QObject::connect(&m_timer, &QTimer::timeout, [this, answer = std::move(answer)] {
      if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
        ++m_answered;
        answer(window);
      }
    });
    m_timer.start(pollMs);
  }

  int answered() const { return m_answered; }

private:
  static constexpr int pollMs = 20;
  QTimer m_timer;
  int m_answered = 0;
};
