/*
 * Checks that the Latin and the bold Chinese face each give an absolute path to an existing file
 * of the expected name, so both fonts must be installed where the tests run.
 */
#include "platform/fontFilePath.h"

#include <QFileInfo>
#include <gtest/gtest.h>

TEST(fontFilePath, findsInstalledFilesForBothFaces)
{
  struct Case
  {
    platform::FontFace face;
    const char* fileName;
  };
  for (const Case& c : { Case{ platform::FontFace::Latin, "LiberationSans-Regular.ttf" },
                         Case{ platform::FontFace::ChineseBold, "wqy-microhei.ttc" } }) {
    const QString path = platform::fontFilePath(c.face);
    SCOPED_TRACE(c.fileName);
    EXPECT_TRUE(QFileInfo(path).isAbsolute());
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).fileName(), c.fileName);
  }
}
