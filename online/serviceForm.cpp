/*
 * Builds the body of a form post; the map overload only lists its pairs in key order and leaves
 * the joining to the list overload.
 */
#include "online/serviceForm.h"

#include <QUrl>

namespace online {

namespace {

// Letters, digits and "*-._" stay; a space becomes "+"; every other byte is escaped.
QByteArray encodeFormText(const QString& text)
{
  // Spaces are left alone here for the next line to turn into "+"; a "+" in the text is already
  // "%2B" by then.
  QByteArray encoded = QUrl::toPercentEncoding(text, " *", "~");
  encoded.replace(' ', '+');
  return encoded;
}

} // namespace

QByteArray encodeServiceForm(const ServiceFields& fields)
{
  QByteArray body;
  for (const auto& field : fields) {
    if (!body.isEmpty())
      body += '&';
    body += encodeFormText(field.first) + '=' + encodeFormText(field.second);
  }
  return body;
}

QByteArray encodeServiceForm(const QMap<QString, QString>& fields)
{
  ServiceFields ordered;
  for (auto it = fields.cbegin(); it != fields.cend(); ++it)
    ordered.append({ it.key(), it.value() });
  return encodeServiceForm(ordered);
}

} // namespace online
