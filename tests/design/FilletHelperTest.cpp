#include "geometry/occt/FilletHelperPool.h"
#include "geometry/occt/FilletHelperProcess.h"
#include "geometry/occt/filletInHelper.h"
#include "geometry/occt/filletShapeEdges.h"

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Shape.hxx>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <atomic>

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

// One radius asked of the helper is that radius as this process rounds it. A slab 0.3 mm thick
// does not take the first radius (half its thickness) but takes the second.
TEST(FilletHelper, RoundsTheOneRadiusAskedForOrSaysItDoesNotFit)
{
  const QString helper = geometry::filletHelperPath();
  ASSERT_FALSE(helper.isEmpty()) << "no fillet helper beside the test";
  const TopoDS_Shape slab = BRepPrimAPI_MakeBox(3.0, 2.0, 0.3).Shape();
  const QByteArray binary = geometry::binaryShape(slab);
  ASSERT_TRUE(geometry::filletShapeEdgesAtRadius(slab, true, 0).IsNull());
  EXPECT_EQ(geometry::filletShapeEdgesAtRadiiInHelper(binary, true, 0, 1, helper).outcome,
            geometry::HelperFillet::NotFitting);
  for (const bool allEdges : { true, false }) {
    const geometry::HelperFillet second =
      geometry::filletShapeEdgesAtRadiiInHelper(binary, allEdges, 1, 1, helper);
    ASSERT_EQ(second.outcome, geometry::HelperFillet::Rounded) << allEdges;
    EXPECT_NEAR(volumeOf(second.rounded),
                volumeOf(geometry::filletShapeEdgesAtRadius(slab, allEdges, 1)), 1e-9);
  }
  // Several radii in one helper give the first that fits, as all radii in turn do.
  const geometry::HelperFillet fromFirst =
    geometry::filletShapeEdgesAtRadiiInHelper(binary, true, 0, geometry::filletRadiusCount, helper);
  ASSERT_EQ(fromFirst.outcome, geometry::HelperFillet::Rounded);
  EXPECT_NEAR(volumeOf(fromFirst.rounded), volumeOf(geometry::filletShapeEdges(slab, true)), 1e-9);
  EXPECT_NEAR(volumeOf(geometry::filletShapeEdges(slab, true)),
              volumeOf(geometry::filletShapeEdgesAtRadius(slab, true, 1)), 1e-9);
  // Radii the helper does not know are never asked for.
  EXPECT_EQ(
    geometry::filletShapeEdgesAtRadiiInHelper(binary, true, 1, geometry::filletRadiusCount, helper)
      .outcome,
    geometry::HelperFillet::Failed);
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
    const geometry::HelperFillet one = geometry::filletShapeEdgesAtRadiiInHelper(
      geometry::binaryShape(block()), true, 0, 1, helper, nullptr, c.timeoutMs);
    EXPECT_EQ(one.outcome, geometry::HelperFillet::Failed) << c.name;
    EXPECT_TRUE(one.rounded.IsNull()) << c.name;
  }
}

// The helper's own "does not fit" is told apart from its failures, and a cancelled helper is
// killed rather than waited for (the stand-in would sleep far beyond the test's time-out).
TEST(FilletHelper, TellsARadiusThatDoesNotFitAndStopsWhenCancelled)
{
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QByteArray binary = geometry::binaryShape(block());
  const QString notFitting = standIn(folder, "notFitting", "cat >/dev/null; exit 1");
  EXPECT_EQ(geometry::filletShapeEdgesAtRadiiInHelper(binary, true, 0, 1, notFitting).outcome,
            geometry::HelperFillet::NotFitting);

  const QString sleeper = standIn(folder, "sleeper", "exec sleep 600");
  const std::atomic_bool cancelled{ true };
  EXPECT_EQ(
    geometry::filletShapeEdgesAtRadiiInHelper(binary, true, 0, 1, sleeper, &cancelled).outcome,
    geometry::HelperFillet::Cancelled);
}

// A helper serving solid after solid gives each the very bytes a helper of its own gives it:
// what one fillet leaves in the kernel's statics does not reach the next, whether it fitted or
// not. The same solid comes again after the others.
TEST(FilletHelper, ServedHelperRoundsEverySolidAsAHelperOfItsOwn)
{
  const QString helper = geometry::filletHelperPath();
  ASSERT_FALSE(helper.isEmpty()) << "no fillet helper beside the test";
  const QByteArray box = geometry::binaryShape(block());
  const QByteArray slab = geometry::binaryShape(BRepPrimAPI_MakeBox(3.0, 2.0, 0.3).Shape());
  const struct
  {
    const char* name;
    const QByteArray& solid;
    bool allEdges;
    int first;
    int count;
  } requests[] = {
    { "block, all radii", box, true, 0, geometry::filletRadiusCount },
    { "slab, first radius", slab, true, 0, 1 },
    { "slab rim, from the first", slab, false, 0, 3 },
    { "block rim, last radius", box, false, geometry::filletRadiusCount - 1, 1 },
    { "block again", box, true, 0, geometry::filletRadiusCount },
  };
  geometry::FilletHelperProcess served(helper);
  for (const auto& r : requests) {
    const geometry::HelperFillet alone =
      geometry::filletShapeEdgesAtRadiiInHelper(r.solid, r.allEdges, r.first, r.count, helper);
    const geometry::HelperFillet next = served.round(r.solid, r.allEdges, r.first, r.count);
    EXPECT_EQ(next.outcome, alone.outcome) << r.name;
    if (alone.outcome == geometry::HelperFillet::Rounded) {
      EXPECT_EQ(geometry::binaryShape(next.rounded), geometry::binaryShape(alone.rounded))
        << r.name;
    }
    EXPECT_TRUE(served.isRunning()) << r.name;
  }
}

// A served helper that cannot start, dies, garbles or cuts short its answer, or hangs is a fillet
// that failed, never a solid or an exception, and the helper is ended.
TEST(FilletHelper, AnyFailingServedHelperGivesNoSolidAndEnds)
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
    { "exits", "exit 2", geometry::filletHelperTimeoutMs },
    { "crashes", "read request; kill -SEGV $$", geometry::filletHelperTimeoutMs },
    { "fails", "read e f c size; head -c $size >/dev/null; echo 2 0; exec sleep 30",
      geometry::filletHelperTimeoutMs },
    { "garbage", "read request; echo not an answer; exec sleep 30",
      geometry::filletHelperTimeoutMs },
    { "not a solid",
      "read e f c size; head -c $size >/dev/null; printf '0 5\\nhello'; exec sleep 30",
      geometry::filletHelperTimeoutMs },
    { "cut short", "read e f c size; head -c $size >/dev/null; printf '0 100\\nabc'",
      geometry::filletHelperTimeoutMs },
    { "hangs", "exec sleep 30", 300 },
  };
  for (const auto& c : cases) {
    const QString helper =
      c.body ? standIn(folder, c.name, c.body) : folder.filePath(QString::fromLatin1(c.name));
    geometry::FilletHelperProcess served(helper);
    const geometry::HelperFillet one =
      served.round(geometry::binaryShape(block()), true, 0, 1, nullptr, c.timeoutMs);
    EXPECT_EQ(one.outcome, geometry::HelperFillet::Failed) << c.name;
    EXPECT_TRUE(one.rounded.IsNull()) << c.name;
    EXPECT_FALSE(served.isRunning()) << c.name;
  }
}

// The pool keeps one helper for fillets one after another, and replaces a cancelled one (killed
// mid-fillet) with a fresh helper rather than handing it out again.
TEST(FilletHelper, PoolKeepsAHelperAndReplacesACancelledOne)
{
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString started = folder.filePath(QStringLiteral("started"));
  const QString helper =
    standIn(folder, "notFitting",
            QStringLiteral("echo $$ >> '%1'\n"
                           "while read e f c size; do head -c $size >/dev/null; echo 1 0; done")
              .arg(started)
              .toUtf8()
              .constData());
  const auto startCount = [&started] {
    QFile file(started);
    return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : -1;
  };
  const QByteArray binary = geometry::binaryShape(block());
  geometry::FilletHelperPool pool(helper);
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(pool.round(binary, true, 0, 1).outcome, geometry::HelperFillet::NotFitting) << k;
  EXPECT_EQ(startCount(), 1);
  const std::atomic_bool cancelled{ true };
  EXPECT_EQ(pool.round(binary, true, 0, 1, &cancelled).outcome, geometry::HelperFillet::Cancelled);
  EXPECT_EQ(pool.round(binary, true, 0, 1).outcome, geometry::HelperFillet::NotFitting);
  EXPECT_EQ(startCount(), 2);
}

} // namespace
