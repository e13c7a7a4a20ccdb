// The gum base of the print files over cases crafted from the staged fixture whose gum is cut
// short, runs the wrong way round or is not there: no step is reported finished without a
// closed, outward base under its teeth.
#include "SilentProgress.h"
#include "StlChecker.h"
#include "printFixture.h"

#include "output/print/PrintExport.h"
#include "output/print/printModels.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <osg/Geode>
#include <osg/Geometry>

#include <algorithm>

namespace {

QByteArray baseFileBytes(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool nameHasAny(const std::string& name, const std::vector<std::string>& parts)
{
  return std::any_of(parts.begin(), parts.end(),
                     [&](const std::string& part) { return name.find(part) != std::string::npos; });
}

// Takes out the root's children whose names hold any of `parts`.
SceneEdit without(std::vector<std::string> parts)
{
  return [parts](osg::Group& root) {
    for (unsigned int i = root.getNumChildren(); i-- > 0;)
      if (nameHasAny(root.getChild(i)->getName(), parts))
        root.removeChild(i);
  };
}

// Every border row of the jaw's teeth runs backwards.
SceneEdit reversedBorders(const std::string& jaw)
{
  return [jaw](osg::Group& root) {
    for (unsigned int i = 0; i < root.getNumChildren(); ++i) {
      osg::Group* group = root.getChild(i)->asGroup();
      if (!group || group->getName().rfind("borderpoints_" + jaw, 0) != 0)
        continue;
      osg::Geode* rows = group->getChild(0)->asGeode();
      for (unsigned int r = 0; rows && r < rows->getNumDrawables(); ++r)
        if (auto* points =
              dynamic_cast<osg::Vec3dArray*>(rows->getDrawable(r)->asGeometry()->getVertexArray()))
          std::reverse(points->begin(), points->end());
    }
  };
}

} // namespace

// A quadrant without its back teeth ends its gum early, where holes between the pieces touch at
// a corner; rows running backwards fold the gum through itself; a jaw without border points has
// no gum at all. Whatever is written passes the closed-shell check: the short quadrant prints every
// step, the step whose base fails is reported by step, jaw and file and is never written, and a
// jaw without gum is refused before any file.
TEST(PrintBase, noStepIsFinishedWithoutAClosedOutwardBase)
{
  const struct
  {
    const char* name;
    SceneEdit edit;
    bool upper;
    PrintExport::Result result;
  } cases[] = {
    { "upper right back teeth missing",
      without({ "teeth_UR5", "teeth_UR6", "teeth_UR7", "borderpoints_UR5", "borderpoints_UR6",
                "borderpoints_UR7", "gumpoints" }),
      true, PrintExport::Result::Finished },
    { "upper border rows reversed", reversedBorders("U"), true, PrintExport::Result::BuildFailed },
    { "lower jaw without border points", without({ "borderpoints_L", "gumpoints" }), false,
      PrintExport::Result::NoBase },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PrintCase crafted = loadPrintCase(qEnvironmentVariable("SORVANE_TEST_DATA") +
                                        QStringLiteral("/cases/three-stages.ivex"),
                                      { 4, 4, 2 }, c.edit);
    ASSERT_TRUE(crafted.model);
    output::mergeAttachments(*crafted.model, {});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PrintExport exporter(*crafted.model, crafted.stages, nullptr, nullptr, dir.path());
    PrintRange range;
    range.endStep = range.printCount = 10;
    range.upper = c.upper;
    range.lower = !c.upper;
    SilentProgress progress;
    EXPECT_EQ(exporter.run(range, progress), c.result);
    const QString jaw = c.upper ? QStringLiteral("上颌") : QStringLiteral("下颌");
    if (c.result == PrintExport::Result::Finished) {
      EXPECT_EQ(exporter.writtenFiles().size(), range.endStep - range.startStep + 1);
    } else if (c.result == PrintExport::Result::NoBase) {
      EXPECT_EQ(exporter.failureText(),
                jaw + QStringLiteral("缺少牙龈边界，无法生成模型底座，未输出打印文件"));
      EXPECT_TRUE(exporter.writtenFiles().isEmpty());
    } else {
      const int step = exporter.writtenFiles().size();
      EXPECT_EQ(exporter.failureText(), QStringLiteral("第%1步%2模型构建失败，%3 未输出")
                                          .arg(step)
                                          .arg(jaw, exporter.failedPath()));
      EXPECT_FALSE(QFile::exists(exporter.failedPath()));
    }
    for (const QString& path : exporter.writtenFiles()) {
      const StlCheck check = checkStl(baseFileBytes(path));
      EXPECT_TRUE(check.ok()) << path.toStdString() << ": "
                              << check.problems.mid(0, 5).join("; ").toStdString();
    }
  }
}
