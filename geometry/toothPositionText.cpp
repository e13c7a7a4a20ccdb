#include "geometry/toothPositionText.h"
#include "geometry/toothNameLayout.h"

namespace geometry {

QString toothPositionText(const QString& name)
{
  const QChar jaw = name.size() > toothJawIndex ? name.at(toothJawIndex) : QChar();
  const QChar side = name.size() > toothSideIndex ? name.at(toothSideIndex) : QChar();
  QString text = jaw == QLatin1Char('U') ? QStringLiteral("上") : QStringLiteral("下");
  // The captions name the patient's side, which is the opposite of the side letter.
  text += side == QLatin1Char('R') ? QStringLiteral("左") : QStringLiteral("右");
  if (name.size() > toothDigitIndex)
    text += name.at(toothDigitIndex);
  return text;
}

QString toothPositionText(const std::string& name)
{
  return toothPositionText(QString::fromStdString(name));
}

} // namespace geometry
