#include "geometry/toothPositionText.h"

namespace geometry {

QString toothPositionText(const QString& name)
{
  const QChar jaw = name.size() > 6 ? name.at(6) : QChar();
  const QChar side = name.size() > 7 ? name.at(7) : QChar();
  QString text = jaw == QLatin1Char('U') ? QStringLiteral("上") : QStringLiteral("下");
  // The captions name the patient's side, which is the opposite of the side letter.
  text += side == QLatin1Char('R') ? QStringLiteral("左") : QStringLiteral("右");
  if (name.size() > 8)
    text += name.at(8);
  return text;
}

QString toothPositionText(const std::string& name)
{
  return toothPositionText(QString::fromStdString(name));
}

} // namespace geometry
