#include "geometry/credentialScramble.h"

#include <QByteArray>

namespace geometry {
namespace {

// Shift and substitute of the older stored form; they must stay as they are to read old values.
constexpr int shift = 7;
constexpr ushort wideSubstitute = '?';

} // namespace

QString scrambleCredential(const QString& password)
{
  QString shifted;
  shifted.reserve(password.size());
  for (const QChar c : password) {
    const ushort unit = c.unicode();
    shifted += QChar(unit < 256 ? static_cast<ushort>((unit - shift + 256) % 256) : wideSubstitute);
  }
  return QString::fromLatin1(shifted.toUtf8().toBase64());
}

QString unscrambleCredential(const QString& stored)
{
  QByteArray bytes = QByteArray::fromBase64(stored.toLatin1());
  const int zero = bytes.indexOf('\0');
  if (zero >= 0)
    bytes.truncate(zero);
  QString password;
  for (const QChar c : QString::fromUtf8(bytes)) {
    const ushort unit = c.unicode();
    password += QChar(unit <= 255 ? static_cast<ushort>((unit + shift) % 256) : wideSubstitute);
  }
  return password;
}

} // namespace geometry
