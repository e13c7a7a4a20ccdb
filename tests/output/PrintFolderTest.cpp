// What the print export does to the folder it writes into: it writes and removes only files of
// the folder itself, never through a link or into a pipe, refusing before it changes anything,
// and a new export takes the earlier set's steps beyond its last one out of the way, leaving
// everything else there.
#include "SilentProgress.h"
#include "printFixture.h"

#include "output/print/PrintExport.h"
#include "output/print/PrintFolderPlan.h"
#include "output/print/SurfaceText.h"
#include "output/print/printModels.h"
#include "output/print/printSteps.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <functional>
#include <utility>

namespace {

QByteArray folderFileBytes(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFolderFile(const QString& path, const QByteArray& bytes)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString caseDescription(const OSGDesignModel& model, unsigned int index)
{
  return index < model.getDescriptions().size()
           ? QString::fromUtf8(model.getDescriptions()[index].c_str())
           : QString();
}

// The folder as the test sees it: every entry by name, with a file's bytes or where a link
// leads; what the export must leave as it was when it refuses.
QMap<QString, QByteArray> folderState(const QString& folder)
{
  QMap<QString, QByteArray> state;
  const QDir dir(folder);
  for (const QFileInfo& entry :
       dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
    state.insert(entry.fileName(), entry.isSymLink() ? "-> " + entry.symLinkTarget().toUtf8()
                                   : entry.isFile()  ? folderFileBytes(entry.filePath())
                                                     : QByteArray("(other)"));
  return state;
}

class PrintFolderExport : public ::testing::Test
{
protected:
  void SetUp() override
  {
    staged = loadPrintCase(qEnvironmentVariable("SORVANE_TEST_DATA") +
                             QStringLiteral("/cases/three-stages.ivex"),
                           { 4, 4, 2 });
    ASSERT_TRUE(staged.model);
    output::mergeAttachments(*staged.model, {});
    prefix =
      output::printFilePrefix(caseDescription(*staged.model, 0), caseDescription(*staged.model, 1));
  }

  // The files of an earlier export of steps 0 to `last`, both jaws.
  void writeEarlierSet(const QString& folder, int last)
  {
    for (const char* jaw : { "U", "L" })
      for (int step = 0; step <= last; ++step)
        ASSERT_TRUE(writeFolderFile(output::printFilePath(folder, prefix, jaw, step), "earlier"));
  }

  QString stepPath(const QString& folder, const char* jaw, int step) const
  {
    return output::printFilePath(folder, prefix, QLatin1String(jaw), step);
  }

  PrintCase staged;
  QString prefix;
};

} // namespace

// An earlier export of steps 0 to 8 and a new one of 0 to 5. A link or any entry that is no
// regular file, in place of the folder, a file to be written or an earlier step to be removed
// (a case folder received from someone else): the export refuses it by name before anything is
// written or removed, and the folder stays exactly as it was.
TEST_F(PrintFolderExport, aLinkAmongTheNamesStopsTheExportBeforeAnythingChanges)
{
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  const QString precious = elsewhere.filePath(QStringLiteral("precious.stl"));
  ASSERT_TRUE(writeFolderFile(precious, "the user's own file"));
  const struct
  {
    const char* name;
    // Puts the entry in place inside `folder`; returns the folder to export into and the path
    // refused.
    std::function<std::pair<QString, QString>(const QString& folder)> place;
  } cases[] = {
    { "a step to be written",
      [&](const QString& folder) {
        const QString path = stepPath(folder, "U", 5);
        QFile::remove(path);
        EXPECT_TRUE(QFile::link(precious, path));
        return std::make_pair(folder, path);
      } },
    { "an earlier step beyond the new set",
      [&](const QString& folder) {
        const QString path = stepPath(folder, "U", 9);
        EXPECT_TRUE(QFile::link(precious, path));
        return std::make_pair(folder, path);
      } },
    { "a folder in place of an earlier step",
      [&](const QString& folder) {
        const QString path = stepPath(folder, "L", 7);
        QFile::remove(path);
        EXPECT_TRUE(QDir().mkdir(path));
        return std::make_pair(folder, path);
      } },
    { "the output folder itself",
      [&](const QString& folder) {
        const QString link = folder + QStringLiteral("-link");
        EXPECT_TRUE(QFile::link(folder, link));
        return std::make_pair(link, link);
      } },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("打印"));
    ASSERT_TRUE(QDir().mkdir(folder));
    writeEarlierSet(folder, 8);
    const auto [exportFolder, refused] = c.place(folder);
    const QMap<QString, QByteArray> before = folderState(folder);

    PrintExport exporter(*staged.model, staged.stages, nullptr, nullptr, exportFolder);
    PrintRange range;
    range.endStep = range.printCount = 5;
    SilentProgress progress;
    EXPECT_EQ(exporter.run(range, progress), PrintExport::Result::ForeignEntry);
    EXPECT_EQ(exporter.failureText(),
              refused + QStringLiteral(" 是链接或特殊文件，未输出打印文件"));
    EXPECT_TRUE(exporter.writtenFiles().isEmpty());
    EXPECT_EQ(folderState(folder), before);
    EXPECT_EQ(folderFileBytes(precious), QByteArray("the user's own file"));
  }
}

// A default export replaces the earlier set whole: the steps it writes are rewritten and the
// earlier steps beyond its last one go; nothing else in the folder is touched.
TEST_F(PrintFolderExport, aDefaultExportReplacesTheEarlierSet)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  writeEarlierSet(dir.path(), 3);
  ASSERT_TRUE(writeFolderFile(dir.filePath(QStringLiteral("notes.txt")), "the user's"));
  PrintExport exporter(*staged.model, staged.stages, nullptr, nullptr, dir.path());
  PrintRange range;
  range.endStep = range.printCount = 1;
  SilentProgress progress;
  ASSERT_EQ(exporter.run(range, progress), PrintExport::Result::Finished);
  QStringList expected{ QStringLiteral("notes.txt") };
  for (const char* jaw : { "U", "L" })
    for (int step = 0; step <= 1; ++step) {
      expected << QFileInfo(stepPath(dir.path(), jaw, step)).fileName();
      EXPECT_NE(folderFileBytes(stepPath(dir.path(), jaw, step)), QByteArray("earlier"));
    }
  expected.sort();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
            expected);
}

// Over an earlier set of steps 0 to 5: which earlier steps an export removes. A default export
// removes the steps beyond its last one; a custom export reprints part of the set and removes
// only steps of the jaws it writes beyond the plan's last step. Nothing that is not a step file
// of the same naming is touched.
TEST(PrintFolder, anExportRemovesOnlyTheEarlierStepsBeyondItsLastStep)
{
  const QString prefix = QStringLiteral("OB-XAL-20230507-ZS-");
  const auto range = [](int start, int end, int count, bool upper, bool lower) {
    PrintRange r;
    r.startStep = start;
    r.endStep = end;
    r.printCount = count;
    r.upper = upper;
    r.lower = lower;
    return r;
  };
  const struct
  {
    const char* name;
    PrintRange range;
    QStringList removed;
  } cases[] = {
    { "default, fewer steps",
      range(0, 3, 3, true, true),
      { "L04.stl", "L05.stl", "U04.stl", "U05.stl" } },
    { "custom reprint of the lower steps 3 to 5", range(3, 5, 5, false, true), {} },
    { "custom, lower steps 0 to 2 of fewer steps",
      range(0, 2, 3, false, true),
      { "L04.stl", "L05.stl" } },
  };
  const QStringList others = {
    QStringLiteral("notes.txt"),                  // the user's own file
    QStringLiteral("OB-XAL-20200101-AB-U07.stl"), // another patient's naming
    prefix + QStringLiteral("U007.stl"),          // no step as the export writes it
    prefix + QStringLiteral("X07.stl"),
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList kept = others;
    for (const QString& name : others)
      ASSERT_TRUE(writeFolderFile(dir.filePath(name), "other"));
    QStringList removed;
    for (const char* jaw : { "U", "L" })
      for (int step = 0; step <= 5; ++step) {
        const QString name = prefix + QLatin1String(jaw) + output::printStepText(step) + ".stl";
        ASSERT_TRUE(writeFolderFile(dir.filePath(name), "step"));
        (c.removed.contains(name.mid(prefix.size())) ? removed : kept) << name;
      }
    const PrintFolderPlan plan(dir.path(), prefix, c.range);
    EXPECT_TRUE(plan.foreignEntry().isEmpty());
    EXPECT_TRUE(plan.removeStale().isEmpty());
    kept.sort();
    EXPECT_EQ(QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              kept);
  }
}
