#include "platform/safeFileName.h"

#include <QRegularExpression>

namespace platform {

QString safeFileName(const QString& text)
{
  if (text.isEmpty())
    return QStringLiteral("_");
  QString safe = text;
  for (QChar& c : safe) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
      c = QLatin1Char('_');
  }
  static const QRegularExpression dotRun(QStringLiteral("\\.{2,}"));
  QRegularExpressionMatch match;
  while ((match = dotRun.match(safe)).hasMatch())
    safe.replace(match.capturedStart(), match.capturedLength(),
                 QString(match.capturedLength(), QLatin1Char('_')));
  return safe;
}

} // namespace platform
