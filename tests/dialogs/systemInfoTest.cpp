/*
 * Checks the texts shown for a machine's memory, screen, processor and word size. The formatting
 * functions get plain numbers and the two parsers get text in the layout of Linux's cpuinfo and
 * meminfo, so their tests do not depend on the machine. The last test reads the real machine
 * through getSystemInfo() and can check little more than the set of keys and the form of the
 * values.
 */
#include "dialogs/systemInfo.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace dialogs;

TEST(SystemInfoFormat, MemoryIsWholeMebibytes)
{
  // Whole division by 1048576 is expected: 8472125440 bytes are about 8079.65 MiB and give 8079,
  // not 8080.
  const struct
  {
    quint64 bytes;
    const char* text;
  } cases[] = {
    { 17179869184ull, "16384MB" },           // 16 GiB exactly
    { 17179869184ull + 1048575, "16384MB" }, // the remainder below 1 MiB is dropped
    { 8472125440ull, "8079MB" },
    { 1048575, "0MB" },
  };
  for (const auto& c : cases)
    EXPECT_EQ(memoryText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

TEST(SystemInfoFormat, MemoryLoadIsWholePerCentOfTotal)
{
  constexpr quint64 gib = 1ull << 30;
  EXPECT_EQ(memoryLoadText(16 * gib, 9 * gib), "43%"); // 43.75 drops its fraction
  // The second argument is the memory still available, so all of it free means no load.
  EXPECT_EQ(memoryLoadText(16 * gib, 16 * gib), "0%");
  EXPECT_EQ(memoryLoadText(16 * gib, 0), "100%");
  // No percentage exists for a total of zero, nor for more available than there is: both give an
  // empty text.
  EXPECT_EQ(memoryLoadText(0, 0), QString());
  EXPECT_EQ(memoryLoadText(gib, 2 * gib), QString());
}

TEST(SystemInfoFormat, ScreenUsesTheMultiplicationSignWithoutSpaces)
{
  EXPECT_EQ(screenText(1920, 1080, 60), QStringLiteral("1920\u00D71080@60Hz"));
  EXPECT_EQ(screenText(10240, 4320, 144), QStringLiteral("10240\u00D74320@144Hz"));
}

TEST(SystemInfoFormat, WordSizeFollowsTheMachinesArchitecture)
{
  for (const char* wide : { "x86_64", "ia64", "arm64", "aarch64" })
    EXPECT_EQ(systemTypeOf(QLatin1String(wide)), "64") << wide;
  // A 64 in the name is not enough: riscv64 counts as 32, and so does an empty name.
  for (const char* narrow : { "i386", "arm", "mips", "riscv64", "" })
    EXPECT_EQ(systemTypeOf(QLatin1String(narrow)), "32") << narrow;
}

TEST(SystemInfoProc, CpuModelIsTheFirstModelNameUntrimmed)
{
  // The line with 158 starts with model too, and must not be taken for the model name.
  const QString cpuinfo = QStringLiteral("processor\t: 0\n"
                                         "vendor_id\t: GenuineIntel\n"
                                         "model\t\t: 158\n"
                                         "model name\t: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz \n"
                                         "processor\t: 1\n"
                                         "model name\t: second\n");
  EXPECT_EQ(cpuModelName(cpuinfo), "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz ");
  EXPECT_EQ(cpuModelName(QStringLiteral("processor\t: 0\nBogoMIPS\t: 48.00\n")), QString());
  EXPECT_EQ(cpuModelName(QString()), QString());
}

TEST(SystemInfoProc, MeminfoFieldsAreReadInKilobytes)
{
  const QString meminfo = QStringLiteral("MemTotal:       16777216 kB\n"
                                         "MemFree:         1000000 kB\n"
                                         "MemAvailable:    9437184 kB\n");
  // 16777216 kB times 1024 gives 17179869184 bytes.
  EXPECT_EQ(meminfoBytes(meminfo, QStringLiteral("MemTotal")), 17179869184ull);
  EXPECT_EQ(meminfoBytes(meminfo, QStringLiteral("MemAvailable")), 9663676416ull);
  EXPECT_EQ(meminfoBytes(meminfo, QStringLiteral("SwapTotal")), 0u);
  // A field must match by its whole name, not by its beginning.
  EXPECT_EQ(meminfoBytes(meminfo, QStringLiteral("Mem")), 0u);
}

TEST(SystemInfoMap, HoldsExactlyTheNineKeysWithoutAnOpenGlContext)
{
  // A core application has no screens and no OpenGL: those values are empty but present.
  const SystemInfo info = getSystemInfo();
  // The lists compare in order, so the keys are written alphabetically.
  EXPECT_EQ(info.keys(),
            QStringList({ "cpuinfo", "memoryinfo", "openglcorp", "openglinfo", "openglversion",
                          "screeninfo", "syskernal", "systype", "sysversion" }));
  for (const char* key : { "openglinfo", "openglversion", "openglcorp" })
    EXPECT_TRUE(info.value(QLatin1String(key)).isEmpty()) << key;
  EXPECT_TRUE(info.value("systype") == "64" || info.value("systype") == "32");
  EXPECT_TRUE(info.value("memoryinfo").endsWith("MB"));
}
