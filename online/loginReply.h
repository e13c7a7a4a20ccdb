#pragma once

#include "online/UserInfo.h"

#include <QString>

namespace online {

// What the login script answered.
struct LoginReply
{
  enum class Kind
  {
    Empty,         // nothing: treated as a connection failure
    WrongPassword, // exactly "Error"
    UserRecord,    // anything else: the user's record
  };
  Kind kind = Kind::Empty;
  // "realname", "phone", "email", "haddress" and "hname" from the first five "|" fields; a
  // missing field is empty. Filled for a user record only.
  UserInfo record;
};

LoginReply parseLoginReply(const QString& text);

} // namespace online
