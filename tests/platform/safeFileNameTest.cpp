#include "platform/safeFileName.h"

#include <gtest/gtest.h>

TEST(SafeFileName, replacesSeparatorsControlCharactersAndDotRunsOnly)
{
  const struct
  {
    QString in;
    QString out;
  } cases[] = {
    { QStringLiteral("张三"), QStringLiteral("张三") },
    { QStringLiteral("../../etc/passwd"), QStringLiteral("______etc_passwd") },
    { QStringLiteral(".."), QStringLiteral("__") },
    { QStringLiteral("治疗报告-a...b.c"), QStringLiteral("治疗报告-a___b.c") },
    { QStringLiteral("a\\b"), QStringLiteral("a_b") },
    { QStringLiteral("line\nbreak\ttab"), QStringLiteral("line_break_tab") },
    { QString(QStringLiteral("nul")) + QChar(0) + QStringLiteral("end"), QStringLiteral("nul_end") },
    { QStringLiteral("Müller, O'Brien (2)"), QStringLiteral("Müller, O'Brien (2)") },
    { QString(), QStringLiteral("_") },
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::safeFileName(c.in), c.out) << c.in.toStdString();
}
