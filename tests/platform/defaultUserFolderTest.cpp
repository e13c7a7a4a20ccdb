#include "platform/defaultUserFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace platform;

namespace {

bool isDocumentsOrHome(const QString& folder)
{
  return folder == QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) ||
         folder == QDir::homePath();
}

} // namespace

// Folders that cannot take a file (gone, or a file in place of a folder) are passed over: the
// program's folder first, then the open case's, then documents or home. Permissions are not
// used: they do not bind root, under which the tests run.
TEST(DefaultUserFolder, TakesTheFirstFolderTheUserCanWrite)
{
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString program = root.filePath(QStringLiteral("program"));
  const QString caseFolder = root.filePath(QStringLiteral("cases"));
  const QString missing = root.filePath(QStringLiteral("gone"));
  const QString file = root.filePath(QStringLiteral("a file"));
  ASSERT_TRUE(QDir().mkpath(program));
  ASSERT_TRUE(QDir().mkpath(caseFolder));
  QFile blocker(file);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));

  EXPECT_EQ(defaultUserFolder(program), program);
  EXPECT_EQ(defaultUserFolder(program, caseFolder), program);
  EXPECT_EQ(defaultUserFolder(missing, caseFolder), caseFolder);
  EXPECT_EQ(defaultUserFolder(file, caseFolder), caseFolder);
  for (const QString& unwritable : { missing, file }) {
    SCOPED_TRACE(unwritable.toStdString());
    EXPECT_TRUE(isDocumentsOrHome(defaultUserFolder(unwritable)));
    EXPECT_TRUE(isDocumentsOrHome(defaultUserFolder(unwritable, QString())));
    EXPECT_TRUE(isDocumentsOrHome(defaultUserFolder(unwritable, missing)));
  }
}
