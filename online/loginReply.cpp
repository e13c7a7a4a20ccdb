/*
 * Turns the login answer into a reply: empty text leaves it as constructed, "Error" means a wrong
 * password, and other text is split at "|" into a record.
 */
#include "online/loginReply.h"

#include <QStringList>

namespace online {

LoginReply parseLoginReply(const QString& text)
{
  LoginReply reply;
  if (text.isEmpty())
    return reply;
  if (text == QLatin1String("Error")) {
    reply.kind = LoginReply::Kind::WrongPassword;
    return reply;
  }
  reply.kind = LoginReply::Kind::UserRecord;
  const QStringList fields = text.split(QLatin1Char('|'));
  const char* const keys[] = { "realname", "phone", "email", "haddress", "hname" };
  // Missing fields become empty texts and extra ones are ignored: "A|1" fills realname and phone
  // only.
  for (int i = 0; i < 5; ++i)
    reply.record.insert(QLatin1String(keys[i]), fields.value(i));
  return reply;
}

} // namespace online
