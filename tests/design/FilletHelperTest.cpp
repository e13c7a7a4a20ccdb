#include "geometry/occt/filletInHelper.h"
#include "geometry/occt/filletShapeEdges.h"

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Shape.hxx>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

double volumeOf(const TopoDS_Shape& shape)
{
  GProp_GProps properties;
  BRepGProp::VolumeProperties(shape, properties);
  return properties.Mass();
}

TopoDS_Shape block()
{
  return BRepPrimAPI_MakeBox(3.0, 2.0, 1.0).Shape();
}

// The helper beside the test is the program's own: its solid is the one rounded here.
TEST(FilletHelper, RoundsAsTheProgramDoesForBothEdgeChoices)
{
  const QString helper = geometry::filletHelperPath();
  ASSERT_FALSE(helper.isEmpty()) << "no fillet helper beside the test";
  for (const bool allEdges : { true, false }) {
    const TopoDS_Shape here = geometry::filletShapeEdges(block(), allEdges);
    const TopoDS_Shape apart = geometry::filletShapeEdgesInHelper(block(), allEdges, helper);
    ASSERT_FALSE(apart.IsNull()) << allEdges;
    EXPECT_NEAR(volumeOf(apart), volumeOf(here), 1e-9) << allEdges;
    EXPECT_LT(volumeOf(apart), 6.0) << allEdges;
  }
}

// A stand-in helper: a shell script of `body` in `folder`.
QString standIn(const QTemporaryDir& folder, const char* name, const char* body)
{
  const QString path = folder.filePath(QString::fromLatin1(name));
  QFile script(path);
  script.open(QIODevice::WriteOnly);
  script.write(QByteArray("#!/bin/sh\n") + body + "\n");
  script.close();
  script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return path;
}

// A helper that cannot start, fails, crashes, answers with no solid or hangs is a fillet that
// failed, never a solid or an exception.
TEST(FilletHelper, AnyFailingHelperGivesNoSolid)
{
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const struct
  {
    const char* name;
    const char* body;
    int timeoutMs;
  } cases[] = {
    { "missing", nullptr, geometry::filletHelperTimeoutMs },
    { "fails", "cat >/dev/null; exit 2", geometry::filletHelperTimeoutMs },
    { "crashes", "kill -SEGV $$", geometry::filletHelperTimeoutMs },
    { "silent", "cat >/dev/null; exit 0", geometry::filletHelperTimeoutMs },
    { "garbage", "cat >/dev/null; echo not a solid", geometry::filletHelperTimeoutMs },
    { "hangs", "exec sleep 30", 300 },
  };
  for (const auto& c : cases) {
    const QString helper =
      c.body ? standIn(folder, c.name, c.body) : folder.filePath(QString::fromLatin1(c.name));
    EXPECT_TRUE(geometry::filletShapeEdgesInHelper(block(), true, helper, c.timeoutMs).IsNull())
      << c.name;
  }
}

} // namespace
