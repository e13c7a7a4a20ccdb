/*
 * Makes the material the update tests work on: throwaway Ed25519 keys through OpenSSL, zip
 * archives through QuaZip, checksum entries and small file helpers. Archives are assembled in
 * memory and returned as bytes, so a test can sign them, write them or read them back directly.
 * The key and signature calls don't check OpenSSL's results, so a failure shows up only as a
 * failed expectation in the test.
 */
#include "updateFixtures.h"

#include <QuaZip-Qt5-1.4/quazip/quazip.h>
#include <QuaZip-Qt5-1.4/quazip/quazipfile.h>
#include <QuaZip-Qt5-1.4/quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>

#include <openssl/evp.h>

// Defined here so that the header needs no OpenSSL types.
struct TestSigningKey::Key
{
  EVP_PKEY* pkey = nullptr;
};

TestSigningKey::TestSigningKey()
  : m_key(std::make_unique<Key>())
{
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
  // If key generation can't start, pkey stays null; freeing a null context or key is allowed.
  if (context && EVP_PKEY_keygen_init(context) == 1)
    EVP_PKEY_keygen(context, &m_key->pkey);
  EVP_PKEY_CTX_free(context);
}

// Key has no destructor of its own, so the OpenSSL object is released here. The body must also
// stay in this file, because unique_ptr needs the complete Key to delete it.
TestSigningKey::~TestSigningKey()
{
  EVP_PKEY_free(m_key->pkey);
}

QByteArray TestSigningKey::publicKey() const
{
  QByteArray key(32, '\0');
  // Passed as the buffer's capacity and overwritten with the length written.
  size_t size = static_cast<size_t>(key.size());
  EVP_PKEY_get_raw_public_key(m_key->pkey, reinterpret_cast<unsigned char*>(key.data()), &size);
  return key;
}

QByteArray TestSigningKey::sign(const QByteArray& message) const
{
  QByteArray signature(64, '\0');
  size_t size = static_cast<size_t>(signature.size());
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  // Ed25519 does its own hashing, so the digest argument must be null and the message is signed in
  // one call, not in pieces.
  EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key->pkey);
  EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                 reinterpret_cast<const unsigned char*>(message.constData()),
                 static_cast<size_t>(message.size()));
  EVP_MD_CTX_free(context);
  return signature;
}

QByteArray makeZip(const QList<ZipEntry>& entries)
{
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  {
    // The inner scope ends the archive's life before the buffer's bytes are returned.
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    for (const ZipEntry& entry : entries) {
      QuaZipNewInfo info(entry.name);
      info.setPermissions(entry.permissions);
      // Zip keeps the Unix mode in the upper 16 bits of the external attributes. The optional is
      // tested for presence, not value, so a mode of 0 still replaces the permissions.
      if (entry.unixMode)
        info.externalAttr = *entry.unixMode << 16;
      // 0120777 is the symbolic link type with all permission bits; coming last, it overrides both
      // settings above.
      if (entry.link)
        info.externalAttr = (0120777u << 16);
      QuaZipFile file(&zip);
      file.open(QIODevice::WriteOnly, info);
      file.write(entry.bytes);
      file.close();
    }
    // Closing writes the central directory, without which the archive can't be opened.
    zip.close();
  }
  return buffer.data();
}

QByteArray md5Hex(const QByteArray& bytes)
{
  return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

QList<ZipEntry> withChecksums(const QList<ZipEntry>& entries)
{
  QList<ZipEntry> result;
  for (const ZipEntry& entry : entries) {
    result << entry;
    // Folder entries have no contents to check, so they get no checksum: "docs/" stays alone,
    // while "a.bin" is followed by "a.bin.md5".
    if (!entry.name.endsWith(QLatin1Char('/')))
      result << ZipEntry{ entry.name + QStringLiteral(".md5"), md5Hex(entry.bytes) };
  }
  return result;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
  QFile file(path);
  // A file that can't be opened reads the same as an empty one.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<QString, QByteArray> folderSnapshot(const QString& folder)
{
  QMap<QString, QByteArray> snapshot;
  // Hidden and system entries are included so that a stray file can't escape a comparison. Folders
  // are not listed, so an empty one leaves no trace.
  QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    snapshot.insert(QDir(folder).relativeFilePath(path), readFile(path));
  }
  return snapshot;
}
