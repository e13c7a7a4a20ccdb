/*
 * Checks that, once the substitutions are installed, Chinese and English names of common faces
 * lead to WenQuanYi Micro Hei.
 */
#include "platform/installFontSubstitutions.h"

#include "QtPrinters.h"

#include <QFont>
#include <QFontInfo>
#include <gtest/gtest.h>

TEST(installFontSubstitutions, chineseFacesNamedByFormsResolveToTheInstalledFace)
{
  platform::installFontSubstitutions();
  for (const char* face : { "微软雅黑", "Microsoft YaHei", "宋体", "SimSun", "等线" }) {
    SCOPED_TRACE(face);
    // Without a substitution QFont::substitute returns the name it was given, so a missing entry
    // fails here.
    EXPECT_EQ(QFont::substitute(QString::fromUtf8(face)).toLower(), "wenquanyi micro hei");
  }
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("微软雅黑"))).family(), "WenQuanYi Micro Hei");
}
