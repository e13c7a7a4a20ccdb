#pragma once

#include <QByteArray>
#include <QString>

namespace online {

// The identifier of this computer sent with the login record and the reports: an HMAC-SHA256
// of the system's machine id under the program's own key, as lower-case hex, so the service can
// tell machines apart without learning the confidential id itself.
QString machineId();

// The same digest of a given raw id.
QString machineIdOf(const QByteArray& rawId);

} // namespace online
