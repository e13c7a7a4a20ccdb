#include "platform/safeFileName.h"

#include <QRegularExpression>

namespace platform {
namespace {

// The longest leading part of `text` that takes at most `maxBytes` in UTF-8, never ending inside
// a surrogate pair.
QString leadingUtf8Bytes(const QString& text, int maxBytes)
{
  int bytes = 0;
  int end = 0;
  while (end < text.size()) {
    const int units = text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
    bytes += text.mid(end, units).toUtf8().size();
    if (bytes > maxBytes)
      break;
    end += units;
  }
  return text.left(end);
}

} // namespace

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
  return leadingUtf8Bytes(safe, maxFileNamePartBytes);
}

} // namespace platform
