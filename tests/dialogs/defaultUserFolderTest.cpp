/*
 * Checks that the given folder is returned while it can be written, and a folder of the user
 * otherwise.
 */
#include "dialogs/defaultUserFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace dialogs;

TEST(DefaultUserFolder, FallsBackWhenTheProgramFolderCannotBeWritten)
{
  QTemporaryDir writable;
  ASSERT_TRUE(writable.isValid());
  EXPECT_EQ(defaultUserFolder(writable.path()), writable.path());

  // The path is named but not created, so nothing can be written there.
  const QString missing = writable.filePath(QStringLiteral("gone"));
  const QString fallback = defaultUserFolder(missing);
  EXPECT_NE(fallback, missing);
  EXPECT_TRUE(fallback == QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) ||
              fallback == QDir::homePath())
    << fallback.toStdString();
}
