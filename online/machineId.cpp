#include "online/machineId.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QSysInfo>

namespace online {

namespace {

// Fixed for the program: the same machine gives the same identifier in every version.
constexpr char applicationKey[] = "sorvane/machine-id/v1";

} // namespace

QString machineIdOf(const QByteArray& rawId)
{
  return QString::fromLatin1(
    QMessageAuthenticationCode::hash(rawId, QByteArray(applicationKey), QCryptographicHash::Sha256)
      .toHex());
}

QString machineId()
{
  return machineIdOf(QSysInfo::machineUniqueId());
}

} // namespace online
