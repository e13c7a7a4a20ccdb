#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Test material for the update and reinstall code: a signing key made at test time, and zip
// packages built entry by entry (hostile ones included).

// An Ed25519 key pair that exists only for the life of the object.
class TestSigningKey
{
public:
  TestSigningKey();
  ~TestSigningKey();
  TestSigningKey(const TestSigningKey&) = delete;
  TestSigningKey& operator=(const TestSigningKey&) = delete;

  // The 32 raw bytes of the public key.
  QByteArray publicKey() const;
  // The 64-byte signature of `message`.
  QByteArray sign(const QByteArray& message) const;

private:
  struct Key;
  std::unique_ptr<Key> m_key;
};

struct ZipEntry
{
  QString name;
  QByteArray bytes;
  // A symbolic link whose target is `bytes`.
  bool link = false;
  QFile::Permissions permissions =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
  // The Unix mode stored as it is, in place of `permissions`; 0 stores none.
  std::optional<quint32> unixMode = std::nullopt;
};

// A zip archive of `entries`, in order.
QByteArray makeZip(const QList<ZipEntry>& entries);

// The lowercase hexadecimal MD5 digest of `bytes`, as a checksum file holds it.
QByteArray md5Hex(const QByteArray& bytes);

// `entries` each followed by its checksum file.
QList<ZipEntry> withChecksums(const QList<ZipEntry>& entries);

// Writes `bytes` to `path`, creating its folder; true when written.
bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
// Every file below `folder` with its contents, by relative path: for comparing a folder before
// and after.
QMap<QString, QByteArray> folderSnapshot(const QString& folder);
