#include "platform/safeFileName.h"

namespace platform {

QString safeFileName(const QString& text)
{
  QString safe = text;
  for (QChar& c : safe) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
      c = QLatin1Char('_');
  }
  return safe;
}

} // namespace platform
