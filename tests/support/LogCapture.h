/*
 * Installs a Qt message handler that appends each message's text to a list, and puts the previous
 * handler back on destruction. Qt takes a plain function here, so the handler reaches the object's
 * list through a static pointer.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the program's log messages while it lives.
class LogCapture
{
public:
  LogCapture()
  {
    s_lines = &m_lines;
    m_previous = qInstallMessageHandler(&LogCapture::collect);
  }
  ~LogCapture()
  {
    qInstallMessageHandler(m_previous);
    s_lines = nullptr;
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const QStringList& lines() const { return m_lines; }

private:
  static void collect(QtMsgType, const QMessageLogContext&, const QString& message)
  {
    if (s_lines)
      *s_lines << message;
  }

  static inline QStringList* s_lines = nullptr;
  QStringList m_lines;
  QtMessageHandler m_previous = nullptr;
};
