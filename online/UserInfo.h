#pragma once

#include <QMap>
#include <QString>

// The logged-in user's record ("username", "password", "realname", "phone", "email", "haddress",
// "hname"); empty when nobody is logged in (offline).
using UserInfo = QMap<QString, QString>;
