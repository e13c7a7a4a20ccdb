/*
 * Checks the verification of a detached Ed25519 signature over a file on disk. One genuine
 * combination must pass, and each later call changes a single element: key, signature, path or
 * file content. The file is overwritten last, because the earlier checks need the signed bytes in
 * place.
 */
#include "online/fileSignature.h"

#include "updateFixtures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(FileSignature, OnlyTheWholeFileSignedByTheKeyPasses)
{
  QTemporaryDir folder;
  const QString path = folder.filePath("package.zip");
  const QByteArray content = QByteArray("package bytes ").repeated(1000);
  ASSERT_TRUE(writeFile(path, content));
  const TestSigningKey key;
  const TestSigningKey otherKey;
  const QByteArray signature = key.sign(content);

  EXPECT_TRUE(online::verifyFileSignature(path, signature, key.publicKey()));
  EXPECT_FALSE(online::verifyFileSignature(path, signature, otherKey.publicKey()));
  EXPECT_FALSE(online::verifyFileSignature(path, QByteArray(), key.publicKey()));
  EXPECT_FALSE(online::verifyFileSignature(path, signature.left(63), key.publicKey()));
  // A genuine signature by the right key, but over the first 100 of 14000 bytes.
  EXPECT_FALSE(online::verifyFileSignature(path, key.sign(content.left(100)), key.publicKey()));
  EXPECT_FALSE(online::verifyFileSignature(folder.filePath("missing"), signature, key.publicKey()));

  QByteArray tampered = content;
  // Offset 5000 holds a 'c', so exactly one byte changes and the length stays the same.
  tampered[5000] = 'X';
  ASSERT_TRUE(writeFile(path, tampered));
  EXPECT_FALSE(online::verifyFileSignature(path, signature, key.publicKey()));
}

TEST(FileSignature, TheBuildCarriesAnEd25519Key)
{
  EXPECT_EQ(online::vendorPublicKey().size(), 32);
}
