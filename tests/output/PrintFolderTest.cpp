// What the print export does to the folder it writes into: it writes only files of the folder
// itself, never through a link or into a pipe, and a new export takes the earlier set's steps it
// does not write out of the way, leaving everything else there.
#include "printFixture.h"

#include "output/print/PrintExport.h"
#include "output/print/SurfaceText.h"
#include "output/print/printModels.h"
#include "output/print/printSteps.h"
#include "output/print/stalePrintSteps.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class SilentProgress : public PrintProgress
{
public:
  void setRange(int) override {}
  void setText(const QString&) override {}
  void advance() override {}
  bool cancelRequested() const override { return false; }
};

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

} // namespace

// A print file name taken by a link to a file elsewhere (a case folder received from someone
// else): the export refuses it, says which file, and the file the link leads to stays as it was.
TEST(PrintFolder, theExportRefusesALinkInPlaceOfAStepFile)
{
  PrintCase staged = loadPrintCase(
    qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/three-stages.ivex"),
    { 4, 4, 2 });
  ASSERT_TRUE(staged.model);
  osg::ref_ptr<SurfaceText> label = placeLabel(firstTooth(*staged.model, false));
  ASSERT_TRUE(label);
  output::mergeAttachments(*staged.model, {});
  QTemporaryDir dir;
  QTemporaryDir elsewhere;
  ASSERT_TRUE(dir.isValid() && elsewhere.isValid());
  const QString precious = elsewhere.filePath(QStringLiteral("precious.txt"));
  ASSERT_TRUE(writeFolderFile(precious, "the user's own file"));
  const QString prefix = output::printFilePrefix(caseDescription(*staged.model, 0),
                                                 caseDescription(*staged.model, 1));
  const QString linked = output::printFilePath(dir.path(), prefix, QStringLiteral("U"), 3);
  ASSERT_TRUE(QFile::link(precious, linked));

  PrintExport exporter(*staged.model, staged.stages, label.get(), nullptr, dir.path());
  PrintRange range;
  range.printCount = 10;
  range.startStep = 2;
  range.endStep = 3;
  range.lower = false;
  SilentProgress progress;
  EXPECT_EQ(exporter.run(range, progress), PrintExport::Result::WriteFailed);
  EXPECT_EQ(exporter.failedPath(), linked);
  EXPECT_EQ(exporter.failureText(), linked + QStringLiteral("保存失败，请检查磁盘状态"));
  EXPECT_EQ(folderFileBytes(precious), QByteArray("the user's own file"));
  EXPECT_TRUE(QFileInfo(linked).isSymLink());
  // The step before it was written as usual.
  EXPECT_EQ(exporter.writtenFiles(),
            QStringList{ output::printFilePath(dir.path(), prefix, QStringLiteral("U"), 2) });
}

// A new export of steps 0 to 3 into a folder holding steps 0 to 5 of the same naming: steps 4
// and 5 go, and nothing that is not a step file of that naming is touched.
TEST(PrintFolder, aReExportRemovesOnlyTheEarlierStepsItDoesNotWrite)
{
  QTemporaryDir dir;
  QTemporaryDir elsewhere;
  ASSERT_TRUE(dir.isValid() && elsewhere.isValid());
  const QString prefix = QStringLiteral("OB-XAL-20230507-ZS-");
  QStringList kept;
  for (const char* jaw : { "U", "L" })
    for (int step = 0; step <= 5; ++step) {
      const QString name = prefix + QLatin1String(jaw) + output::printStepText(step) + ".stl";
      ASSERT_TRUE(writeFolderFile(dir.filePath(name), "step"));
      if (step <= 3)
        kept << name;
    }
  const QString target = elsewhere.filePath(QStringLiteral("target.stl"));
  ASSERT_TRUE(writeFolderFile(target, "kept"));
  const QString others[] = {
    QStringLiteral("notes.txt"),                   // the user's own file
    QStringLiteral("OB-XAL-20200101-AB-U07.stl"),  // another patient's naming
    prefix + QStringLiteral("U007.stl"),           // no step as the export writes it
    prefix + QStringLiteral("X07.stl"),
  };
  for (const QString& name : others) {
    ASSERT_TRUE(writeFolderFile(dir.filePath(name), "other"));
    kept << name;
  }
  // A link of the naming is no file of the set: it stays, and so does what it leads to.
  const QString link = prefix + QStringLiteral("U08.stl");
  ASSERT_TRUE(QFile::link(target, dir.filePath(link)));
  kept << link;

  PrintRange range;
  range.startStep = 0;
  range.endStep = range.printCount = 3;
  EXPECT_TRUE(output::removeStalePrintSteps(dir.path(), prefix, range).isEmpty());
  kept.sort();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                                       QDir::Name),
            kept);
  EXPECT_EQ(folderFileBytes(target), QByteArray("kept"));
}
