// The print export over the staged case fixture: file names, printable content (checked here and
// by admesh), stage positions and poses, cancel and a target that cannot be written.
#include "StlChecker.h"
#include "printFixture.h"

#include "output/print/PrintExport.h"
#include "output/print/PrintGumHelper.h"
#include "output/print/RigidPoseChannel.h"
#include "output/print/SurfaceText.h"
#include "output/print/printModels.h"
#include "output/print/printSteps.h"
#include "output/print/stlFile.h"
#include "platform/OwnFileWriter.h"

#include "design/OSGDesignModel.h"
#include "geometry/gum/SurfaceArrayUpdate.h"
#include "geometry/gum/createPrintGumSurface.h"
#include "stages/applyStage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <osg/Geode>
#include <osg/Geometry>

// After the mesh library's headers, whose names the kernel's would shadow.
#include <Standard_Failure.hxx>

#include <algorithm>
#include <stdexcept>

namespace {

class CountingProgress : public PrintProgress
{
public:
  void setRange(int maximum) override { range = maximum; }
  void setText(const QString&) override {}
  void advance() override { ++done; }
  bool cancelRequested() const override { return cancelAfter >= 0 && done >= cancelAfter; }

  int range = 0;
  int done = 0;
  int cancelAfter = -1;
};

QByteArray fileBytes(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(PrintSteps, stagePositionsAndAttachmentStages)
{
  EXPECT_EQ(output::stagePrintPositions({ 4, 4, 2 }, 10), (QVector<int>{ 0, 4, 8, 10 }));
  EXPECT_EQ(output::stagePrintPositions({ 4, 4, 2 }, 5), (QVector<int>{ 0, 2, 4, 5 }));
  const QVector<int> positions{ 0, 4, 8, 10 };
  const int expected[] = { 1, 1, 1, 1, 2, 2, 2, 2, 3, 3 };
  for (int t = 0; t < 10; ++t)
    EXPECT_EQ(output::attachmentStageOfStep(positions, t), expected[t]) << t;
  // Two stages on one step: the step carries the attachments of the stage after the first.
  EXPECT_EQ(output::attachmentStageOfStep({ 0, 1, 1, 2 }, 1), 2);
}

TEST(PrintSteps, namesCarryNoPathFromTheCase)
{
  EXPECT_EQ(output::printStepText(9), "09");
  EXPECT_EQ(output::printStepText(10), "10");
  EXPECT_EQ(output::printStepText(100), "100");
  EXPECT_EQ(output::printFilePrefix(QString::fromUtf8("张三"), "2023-05-07"),
            "OB-XAL-20230507-ZS-");
  EXPECT_EQ(output::printFilePrefix("x", "20230507"), "OB-XAL-20230507--");
  const QString hostile = output::printFilePrefix("../\n/", "../../etc/\x01-05-07/..");
  EXPECT_FALSE(hostile.contains('/'));
  EXPECT_FALSE(hostile.contains(".."));
  EXPECT_FALSE(hostile.contains('\n'));
  EXPECT_EQ(QFileInfo(output::printFilePath("/tmp/p", hostile, "U", 3)).path(), "/tmp/p");
}

TEST(RigidPoseChannel, interpolatesRigidlyAndTakesTheFirstOfEqualTimes)
{
  const osg::Vec3d centre(10, 0, 0);
  RigidPoseChannel channel(centre);
  const osg::Matrixd turned =
    osg::Matrixd::rotate(osg::PI_2, osg::Z_AXIS) * osg::Matrixd::translate(4, 0, 0);
  const osg::Matrixd moved = osg::Matrixd::translate(0, 8, 0);
  channel.addKeyframe(0, osg::Matrixd::identity());
  channel.addKeyframe(4, turned);
  channel.addKeyframe(4, moved);
  channel.addKeyframe(8, osg::Matrixd::identity());
  const osg::Matrixd half = channel.sample(2);
  // A rigid pose: the rotation keeps its length, the centre lies halfway.
  EXPECT_NEAR(half.getRotate().length(), 1.0, 1e-12);
  EXPECT_NEAR((osg::Vec3d(1, 0, 0) * half - osg::Vec3d() * half).length(), 1.0, 1e-9);
  const osg::Vec3d halfway = (centre + centre * turned) * 0.5;
  EXPECT_NEAR((centre * half - halfway).length(), 0.0, 1e-9);
  EXPECT_EQ(channel.sample(4), turned);
  EXPECT_NEAR((centre * channel.sample(6) - osg::Vec3d(10, 4, 0)).length(), 0.0, 1e-9);
  EXPECT_EQ(channel.sample(-1), osg::Matrixd::identity());
  EXPECT_EQ(channel.sample(9), osg::Matrixd::identity());
}

TEST(StlFile, writesOnlyTrianglesWithAreaAndFailsWithoutAFolder)
{
  PolyMesh mesh;
  const auto a = mesh.add_vertex({ 0, 0, 0 });
  const auto b = mesh.add_vertex({ 1, 0, 0 });
  const auto c = mesh.add_vertex({ 0, 1, 0 });
  const auto d = mesh.add_vertex({ 2, 0, 0 }); // on the line of a and b
  mesh.add_face(a, b, c);
  mesh.add_face(a, d, b);
  const QByteArray bytes = output::binaryStlBytes(mesh);
  ASSERT_EQ(bytes.size(), 84 + 50);
  EXPECT_TRUE(bytes.startsWith("binary stl file "));
  EXPECT_EQ(bytes.at(79), '\0');

  QTemporaryDir dir;
  EXPECT_FALSE(platform::OwnFileWriter::write(dir.filePath("missing/x.stl"), bytes));
  EXPECT_TRUE(platform::OwnFileWriter::write(dir.filePath("x.stl"), bytes));
  EXPECT_EQ(fileBytes(dir.filePath("x.stl")), bytes);
}

class PrintExportTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    staged = loadPrintCase(qEnvironmentVariable("SORVANE_TEST_DATA") +
                             QStringLiteral("/cases/three-stages.ivex"),
                           { 4, 4, 2 });
    ASSERT_TRUE(staged.model);
    upperLabel = placeLabel(firstTooth(*staged.model, false));
    lowerLabel = placeLabel(firstTooth(*staged.model, true));
    ASSERT_TRUE(upperLabel && lowerLabel);
    output::mergeAttachments(*staged.model, {});
    ASSERT_TRUE(dir.isValid());
  }

  PrintCase staged;
  osg::ref_ptr<SurfaceText> upperLabel;
  osg::ref_ptr<SurfaceText> lowerLabel;
  QTemporaryDir dir;
};

TEST_F(PrintExportTest, everyFileOfAFullExportIsPrintable)
{
  PrintExport exporter(*staged.model, staged.stages, upperLabel.get(), lowerLabel.get(),
                       dir.path());
  CountingProgress progress;
  PrintRange range;
  range.endStep = range.printCount = 10;
  ASSERT_EQ(exporter.run(range, progress), PrintExport::Result::Finished);
  EXPECT_EQ(progress.range, 66);
  EXPECT_EQ(progress.done, 66);

  const QStringList files = QDir(dir.path()).entryList({ "*.stl" }, QDir::Files, QDir::Name);
  ASSERT_EQ(files.size(), 22);
  EXPECT_TRUE(files.first().endsWith("L00.stl"));
  EXPECT_TRUE(files.last().endsWith("U10.stl"));
  for (const QString& name : files) {
    const StlCheck check = checkStl(fileBytes(dir.filePath(name)));
    EXPECT_TRUE(check.ok()) << name.toStdString() << ": "
                            << check.problems.mid(0, 5).join("; ").toStdString();
    ASSERT_GT(check.shells.size(), 1u) << name.toStdString();
    // The gum base is the first shell: it holds the lowest point, the teeth stand above it.
    double lowest = check.shells.front().minZ;
    for (const StlCheck::Shell& shell : check.shells) {
      EXPECT_GE(shell.minZ, lowest - 1e-3) << name.toStdString();
      EXPECT_GT(shell.centroidZ, check.shells.front().centroidZ - 1e-3) << name.toStdString();
    }
  }

  // Debian's admesh as a second opinion over the same files.
  for (const QString& name : files) {
    QProcess admesh;
    admesh.start("admesh", { dir.filePath(name) });
    ASSERT_TRUE(admesh.waitForFinished(60000));
    const QString report = QString::fromLocal8Bit(admesh.readAllStandardOutput());
    EXPECT_TRUE(report.contains(QRegExp("Degenerate facets\\s*:\\s*0\\b")))
      << name.toStdString() << report.toStdString();
    EXPECT_TRUE(report.contains(QRegExp("Backwards edges\\s*:\\s*0\\b")))
      << name.toStdString() << report.toStdString();
    EXPECT_TRUE(report.contains(QRegExp("Edges fixed\\s*:\\s*0\\b")))
      << name.toStdString() << report.toStdString();
  }
}

// Workers take steps in whatever order they come free, and share the pieces every step of a jaw
// has alike: a step's file must come out the same whichever steps its worker or the others
// built before.
TEST_F(PrintExportTest, aStepComesOutTheSameAfterAnyOtherStep)
{
  PrintRange range;
  range.endStep = range.printCount = 10;
  PrintExport fresh(*staged.model, staged.stages, upperLabel.get(), lowerLabel.get(), dir.path());
  const QByteArray alone = fresh.jawStepBytes(6, false, range);
  PrintExport used(*staged.model, staged.stages, upperLabel.get(), lowerLabel.get(), dir.path());
  used.jawStepBytes(10, false, range);
  // Compared whole, not printed: the files are large.
  EXPECT_TRUE(used.jawStepBytes(6, false, range) == alone);

  PrintExport run(*staged.model, staged.stages, upperLabel.get(), lowerLabel.get(), dir.path());
  CountingProgress progress;
  PrintRange steps = range;
  steps.startStep = 5;
  steps.endStep = 6;
  ASSERT_EQ(run.run(steps, progress), PrintExport::Result::Finished);
  const QStringList files = QDir(dir.path()).entryList({ "*L06.stl" }, QDir::Files);
  ASSERT_EQ(files.size(), 1);
  EXPECT_TRUE(fileBytes(dir.filePath(files.first())) == alone);
}

// The workers build their gum pieces in helper processes when the helper program is beside the
// program, here otherwise, and here again for any piece a helper does not build: a helper that
// is missing, ends at once or answers nonsense changes no file. Four workers, the fewest that
// start helpers, on a machine of any size.
TEST_F(PrintExportTest, theFilesAreTheSameWhereverTheGumPiecesAreBuilt)
{
  const QString helperPath = printGumHelperPath();
  ASSERT_FALSE(helperPath.isEmpty());
  PrintRange range;
  range.printCount = 10;
  range.startStep = range.endStep = 4;
  const auto exportWith = [&](const QString& path, int workers, int& helperPieces) {
    const QString folder = dir.filePath(QString::number(qHash(path)) + QString::number(workers));
    QDir().mkpath(folder);
    PrintExport exporter(*staged.model, staged.stages, upperLabel.get(), lowerLabel.get(), folder);
    exporter.setPieceHelperPath(path);
    exporter.setWorkerCount(workers);
    CountingProgress progress;
    EXPECT_EQ(exporter.run(range, progress), PrintExport::Result::Finished);
    helperPieces = exporter.helperPieceCount();
    QList<QByteArray> files;
    for (const QString& file : exporter.writtenFiles())
      files << fileBytes(file);
    return files;
  };
  int helperPieces = -1;
  const QList<QByteArray> here = exportWith(QString(), 1, helperPieces);
  ASSERT_EQ(here.size(), 2);
  EXPECT_EQ(helperPieces, 0);
  EXPECT_TRUE(exportWith(helperPath, 4, helperPieces) == here);
  EXPECT_GT(helperPieces, 0);
  EXPECT_TRUE(exportWith(helperPath, 3, helperPieces) == here);
  EXPECT_EQ(helperPieces, 0);
  for (const QString& path : { QStringLiteral("/nonexistent/helper"), QStringLiteral("/bin/true"),
                               QStringLiteral("/bin/cat") }) {
    EXPECT_TRUE(exportWith(path, 4, helperPieces) == here) << path.toStdString();
    EXPECT_EQ(helperPieces, 0) << path.toStdString();
  }
}

// A cancel reaches a helper in the middle of a piece: a helper that never answers holds the
// export up no longer than the cancel takes (its time-out is a minute per piece).
TEST_F(PrintExportTest, aCancelEndsThePieceAHelperIsStuckOn)
{
  const QString helper = dir.filePath(QStringLiteral("stuck"));
  QFile script(helper);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("#!/bin/sh\nexec sleep 600\n");
  script.close();
  script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  // Cancels once the export waits for its workers, which are all stuck.
  class CancelWhileWaiting : public CountingProgress
  {
  public:
    void wait() override { waited = true; }
    bool cancelRequested() const override { return waited; }
    bool waited = false;
  } progress;
  PrintExport exporter(*staged.model, staged.stages, upperLabel.get(), lowerLabel.get(),
                       dir.path());
  exporter.setPieceHelperPath(helper);
  exporter.setWorkerCount(4);
  PrintRange range;
  range.endStep = range.printCount = 10;
  EXPECT_EQ(exporter.run(range, progress), PrintExport::Result::Cancelled);
  EXPECT_TRUE(progress.waited);
  EXPECT_TRUE(QDir(dir.path()).entryList({ "*.stl" }, QDir::Files).isEmpty());
}

// What the export relies on: the helper's piece is the piece this process builds; a helper that
// does not build pieces gives nothing, and nothing more once it failed.
TEST_F(PrintExportTest, aPrintGumHelperBuildsThePieceAsThisProcessDoesOrNothing)
{
  const SurfaceArrayUpdate& gum = *staged.model->upperJaw().gumUpdater;
  const geometry::BoundaryList& rows = gum.frontPairBoundaries().at(2);
  const osg::ref_ptr<osg::Geode> here = geometry::createPrintGumSurface(rows, {});
  ASSERT_TRUE(here && here->getNumDrawables() > 0);

  // The libraries' notices (asked for here) go to the diagnostic output, never into an answer.
  const QByteArray notices = qgetenv("OSG_NOTIFY_LEVEL");
  qputenv("OSG_NOTIFY_LEVEL", "INFO");
  PrintGumHelper helper(printGumHelperPath());
  if (notices.isNull())
    qunsetenv("OSG_NOTIFY_LEVEL");
  else
    qputenv("OSG_NOTIFY_LEVEL", notices);
  ASSERT_TRUE(helper.isRunning());
  for (int round = 0; round < 2; ++round) {
    const std::optional<osg::ref_ptr<osg::Geode>> built = helper.build(rows, {});
    ASSERT_TRUE(built && *built);
    ASSERT_EQ((*built)->getNumDrawables(), here->getNumDrawables());
    for (unsigned int i = 0; i < here->getNumDrawables(); ++i) {
      const auto* vertices = dynamic_cast<const osg::Vec3Array*>(
        (*built)->getDrawable(i)->asGeometry()->getVertexArray());
      ASSERT_TRUE(vertices);
      EXPECT_EQ(vertices->asVector(), static_cast<const osg::Vec3Array*>(
                                        here->getDrawable(i)->asGeometry()->getVertexArray())
                                        ->asVector());
    }
  }

  PrintGumHelper nonsense(QStringLiteral("/bin/cat"));
  EXPECT_FALSE(nonsense.build(rows, {}));
  EXPECT_FALSE(nonsense.isRunning());
  EXPECT_FALSE(nonsense.build(rows, {}));
}

TEST_F(PrintExportTest, cancelKeepsWholeFilesAndAReadOnlyFolderFails)
{
  PrintRange range;
  range.endStep = range.printCount = 10;
  {
    PrintExport exporter(*staged.model, staged.stages, upperLabel.get(), lowerLabel.get(),
                         dir.path());
    CountingProgress progress;
    progress.cancelAfter = 10; // step 1: right after its upper file
    EXPECT_EQ(exporter.run(range, progress), PrintExport::Result::Cancelled);
    const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files.size(), 3) << files.join(' ').toStdString();
    for (const QString& name : files)
      EXPECT_TRUE(checkStl(fileBytes(dir.filePath(name))).ok()) << name.toStdString();
  }
  QDir(dir.path()).mkdir("locked");
  QString locked = dir.filePath("locked");
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  if (QFileInfo(locked).isWritable()) {
    // The super-user writes anywhere: a folder under a plain file cannot be written either.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    locked = dir.filePath("plain/locked");
  }
  PrintExport exporter(*staged.model, staged.stages, upperLabel.get(), lowerLabel.get(), locked);
  CountingProgress progress;
  EXPECT_EQ(exporter.run(range, progress), PrintExport::Result::WriteFailed);
  EXPECT_TRUE(exporter.failedPath().endsWith("U00.stl"));
  EXPECT_TRUE(QDir(locked).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The design may show the attachments of an earlier stage (its tab was switched to): the last
// step still carries the last stage's attachments as stored.
TEST_F(PrintExportTest, theLastStepCarriesTheLastStagesAttachmentsWhicheverAreShown)
{
  PrintRange range;
  range.endStep = range.printCount = 10;
  PrintExport shownLast(*staged.model, staged.stages, upperLabel.get(), lowerLabel.get(),
                        dir.path());
  const QByteArray last = shownLast.jawStepBytes(10, true, range);
  ASSERT_NE(staged.stages.attachments.first(), staged.stages.attachments.last());
  stages::applyStage({}, staged.stages.attachments.first(), staged.model->teeth());
  PrintExport shownFirst(*staged.model, staged.stages, upperLabel.get(), lowerLabel.get(),
                         dir.path());
  EXPECT_TRUE(shownFirst.jawStepBytes(10, true, range) == last);
}

// A jaw with nothing to print, no teeth and no gum (an all-zero stage used to give such files):
// the export is refused before any file, and the message names the jaw.
TEST_F(PrintExportTest, anEmptyJawIsRefusedBeforeAnyFile)
{
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : staged.model->teeth()) {
    if (output::isLowerToothName(tooth->getName()))
      continue;
    tooth->removeChildren(0, tooth->getNumChildren());
    tooth->addChild(new osg::Geode);
  }
  // Handed back before the model goes: the design always owns its updaters.
  std::unique_ptr<SurfaceArrayUpdate> gum = std::move(staged.model->upperJaw().gumUpdater);
  PrintExport exporter(*staged.model, staged.stages, nullptr, lowerLabel.get(), dir.path());
  CountingProgress progress;
  PrintRange range;
  range.endStep = range.printCount = 10;
  EXPECT_EQ(exporter.run(range, progress), PrintExport::Result::NoBase);
  staged.model->upperJaw().gumUpdater = std::move(gum);
  EXPECT_EQ(exporter.failureText(),
            QStringLiteral("上颌缺少牙龈边界，无法生成模型底座，未输出打印文件"));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

namespace {

// A workshop whose gum the kernel fails on: for one jaw, at every step or only once the teeth
// have moved (at step 0 they all stand unmoved).
class FailingWorkshop : public PrintWorkshop
{
public:
  template<typename... Arguments>
  FailingWorkshop(bool failUpper, bool onceMoved, Arguments&&... arguments)
    : PrintWorkshop(std::forward<Arguments>(arguments)...)
    , m_failUpper(failUpper)
    , m_onceMoved(onceMoved)
  {}

  osg::Group* buildGum(bool upper, const std::vector<osg::Matrixd>& poses) override
  {
    const bool moved = std::any_of(poses.begin(), poses.end(),
                                   [](const osg::Matrixd& pose) { return !pose.isIdentity(); });
    if (upper == m_failUpper && (moved || !m_onceMoved))
      throw Standard_Failure("BRepAlgoAPI: no result");
    return PrintWorkshop::buildGum(upper, poses);
  }

private:
  bool m_failUpper;
  bool m_onceMoved;
};

} // namespace

// A workshop that cannot be set up or a gum the kernel fails on stops the export at the first
// step it fails: that step is reported by step, jaw and file, none of its files is written (not
// even the jaw that was built), and the files of the steps before stay whole.
TEST_F(PrintExportTest, aStepThatCannotBeBuiltIsReportedAndNeverAFile)
{
  struct Case
  {
    const char* name;
    PrintExport::WorkshopMaker maker;
    int startStep;
    int failedStep;
    bool failedUpper;
  };
  const auto failing = [](bool upper, bool onceMoved) -> PrintExport::WorkshopMaker {
    return [=](auto&&... arguments) {
      return std::make_unique<FailingWorkshop>(upper, onceMoved, arguments...);
    };
  };
  const Case cases[] = {
    { "no workshop",
      [](auto&&...) -> std::unique_ptr<PrintWorkshop> {
        throw std::runtime_error("out of memory");
      },
      2, 2, true },
    { "upper gum fails", failing(true, false), 2, 2, true },
    { "lower gum fails once the teeth moved", failing(false, true), 0, 1, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PrintExport exporter(*staged.model, staged.stages, upperLabel.get(), lowerLabel.get(),
                         folder.path());
    exporter.setWorkshopMaker(c.maker);
    exporter.setWorkerCount(2);
    CountingProgress progress;
    PrintRange range;
    range.printCount = 10;
    range.startStep = c.startStep;
    range.endStep = 4;
    EXPECT_EQ(exporter.run(range, progress), PrintExport::Result::BuildFailed);
    const QString jaw = c.failedUpper ? QStringLiteral("U") : QStringLiteral("L");
    const QString suffix = jaw + output::printStepText(c.failedStep) + QStringLiteral(".stl");
    EXPECT_TRUE(exporter.failedPath().endsWith(suffix)) << exporter.failedPath().toStdString();
    const QString told = QStringLiteral("第%1步%2模型构建失败，%3 未输出")
                           .arg(c.failedStep)
                           .arg(c.failedUpper ? QStringLiteral("上颌") : QStringLiteral("下颌"),
                                exporter.failedPath());
    EXPECT_EQ(exporter.failureText().toStdString(), told.toStdString());

    QStringList expected;
    for (int step = c.startStep; step < c.failedStep; ++step)
      for (const char* written : { "L", "U" })
        expected << written + output::printStepText(step) + QStringLiteral(".stl");
    QStringList found = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (QString& name : found) {
      EXPECT_TRUE(checkStl(fileBytes(folder.filePath(name))).ok()) << name.toStdString();
      name = name.right(7);
    }
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found.join(' ').toStdString(), expected.join(' ').toStdString());
    EXPECT_EQ(exporter.writtenFiles().size(), expected.size());
  }
}
