/*
 * Checks a file against a detached Ed25519 signature with OpenSSL, whose key and context are freed
 * by smart pointers on every return path.
 */
#include "online/fileSignature.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>

namespace online {

namespace {

constexpr int publicKeySize = 32;
constexpr int signatureSize = 64;

struct PkeyFree
{
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree
{
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

bool verifyFileSignature(const QString& path, const QByteArray& signature,
                         const QByteArray& publicKey)
{
  // OpenSSL gets bare pointers with fixed lengths, so shorter arrays would be read past their end.
  if (signature.size() != signatureSize || publicKey.size() != publicKeySize)
    return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  // Ed25519 signs the message itself, not a digest, so the whole file is read at once.
  const QByteArray message = file.readAll();
  // A failed readAll returns just the bytes read so far; the error state tells this from a
  // complete file.
  if (file.error() != QFileDevice::NoError)
    return false;

  const std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKEY_new_raw_public_key(
    EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.constData()),
    publicKeySize));
  const std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
  if (!key || !context ||
      EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
    return false;
  // Only 1 means a match: 0 is a mismatch and a negative value an error, so a plain truth test
  // would accept errors.
  return EVP_DigestVerify(
           context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
           signatureSize, reinterpret_cast<const unsigned char*>(message.constData()),
           static_cast<size_t>(message.size())) == 1;
}

} // namespace online
