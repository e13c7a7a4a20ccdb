#pragma once

#include <QByteArray>
#include <QString>

// Downloaded code (an update package, the full installer) is used only when a detached Ed25519
// signature over the whole file checks against the vendor's public key.
namespace online {

// The vendor's public key from the build configuration: the 32 raw bytes of an Ed25519 key.
QByteArray vendorPublicKey();

// True when `signature` (64 raw bytes) is a valid Ed25519 signature of the whole file at `path`
// for `publicKey` (32 raw bytes). Every other case, an unreadable file included, is false.
bool verifyFileSignature(const QString& path, const QByteArray& signature,
                         const QByteArray& publicKey);

} // namespace online
