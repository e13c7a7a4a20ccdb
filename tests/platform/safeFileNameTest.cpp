#include "platform/safeFileName.h"

#include <gtest/gtest.h>

TEST(SafeFileName, replacesSeparatorsControlCharactersAndDotRunsAndCapsTheLength)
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
    { QString(QStringLiteral("nul")) + QChar(0) + QStringLiteral("end"),
      QStringLiteral("nul_end") },
    { QStringLiteral("Müller, O'Brien (2)"), QStringLiteral("Müller, O'Brien (2)") },
    { QString(), QStringLiteral("_") },
    // Long names keep whole leading characters within the byte cap: three bytes per Chinese
    // character, four per character outside the basic plane, which is never split.
    { QString(200, QLatin1Char('a')), QString(150, QLatin1Char('a')) },
    { QStringLiteral("张").repeated(3000), QStringLiteral("张").repeated(50) },
    { QStringLiteral("a") + QStringLiteral("😀").repeated(100),
      QStringLiteral("a") + QStringLiteral("😀").repeated(37) },
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::safeFileName(c.in), c.out) << c.in.toStdString();
}
