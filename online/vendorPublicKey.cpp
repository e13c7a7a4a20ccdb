#include "online/fileSignature.h"

// Kept apart so that configuring another key rebuilds only this file.
namespace online {

QByteArray vendorPublicKey()
{
  return QByteArray::fromBase64(QByteArrayLiteral(SORVANE_UPDATE_PUBLIC_KEY));
}

} // namespace online
