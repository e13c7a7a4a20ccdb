#include "geometry/pinyinInitials.h"

#include <QTextCodec>

#include <iterator>

namespace geometry {
namespace {

struct InitialRange
{
  int first;
  int last;
  char letter;
};

// First-level GB2312 characters are ordered by pronunciation, so each initial covers one range
// of codes. There is no I, U or V, and two gaps give no letter.
constexpr InitialRange initialRanges[] = {
  { 0xB0A1, 0xB0C4, 'A' }, { 0xB0C5, 0xB2C0, 'B' }, { 0xB2C1, 0xB4ED, 'C' },
  { 0xB4EE, 0xB6E9, 'D' }, { 0xB6EA, 0xB7A1, 'E' }, { 0xB7A2, 0xB8C0, 'F' },
  { 0xB8C1, 0xB9FD, 'G' }, { 0xB9FE, 0xBBF6, 'H' }, { 0xBBF7, 0xBFA5, 'J' },
  { 0xBFA6, 0xC0AB, 'K' }, { 0xC0AC, 0xC2E7, 'L' }, { 0xC2E8, 0xC4C2, 'M' },
  { 0xC4C3, 0xC5B5, 'N' }, { 0xC5B6, 0xC5BD, 'O' }, { 0xC5BE, 0xC6D9, 'P' },
  { 0xC6DA, 0xC8BA, 'Q' }, { 0xC8BB, 0xC8F5, 'R' }, { 0xC8F6, 0xCBF0, 'S' },
  { 0xCBFA, 0xCDD9, 'T' }, { 0xCDDA, 0xCEF3, 'W' }, { 0xCEF4, 0xD188, 'X' },
  { 0xD1B9, 0xD4D0, 'Y' }, { 0xD4D1, 0xD7F9, 'Z' },
};

char initialOf(int code)
{
  for (const InitialRange& range : initialRanges) {
    if (code >= range.first && code <= range.last)
      return range.letter;
  }
  return 0;
}

} // namespace

QString pinyinInitials(const QString& text)
{
  // The system's 8-bit encoding is UTF-8 here, where every Chinese character takes three bytes;
  // the table is in GB2312 codes, which GBK extends.
  QTextCodec* gbk = QTextCodec::codecForName("GBK");
  if (!gbk)
    return {};
  QString initials;
  int code = 0;
  for (const QChar c : text) {
    const QByteArray bytes = gbk->fromUnicode(QString(c));
    if (bytes.size() == 1)
      code = static_cast<unsigned char>(bytes[0]);
    else if (bytes.size() == 2)
      code = static_cast<unsigned char>(bytes[0]) * 256 + static_cast<unsigned char>(bytes[1]);
    // any other length keeps the previous character's code
    if (const char letter = initialOf(code))
      initials += QLatin1Char(letter);
  }
  return initials;
}

} // namespace geometry
