#include "geometry/occt/SolidHelper.h"
#include "geometry/occt/SolidHelperPool.h"
#include "geometry/occt/binaryShape.h"
#include "geometry/occt/filletInHelper.h"
#include "geometry/occt/filletShapeEdges.h"
#include "geometry/occt/makeEllipseWire.h"
#include "geometry/occt/makeSurfaceFromBoundaries.h"
#include "geometry/occt/makeWirePrism.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Surface.hxx>
#include <TopoDS_Shape.hxx>

#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cmath>
#include <csignal>
#include <optional>

#include <gtest/gtest.h>

#include <signal.h>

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
            geometry::HelperSolid::NoSolid);
  for (const bool allEdges : { true, false }) {
    const geometry::HelperSolid second =
      geometry::filletShapeEdgesAtRadiiInHelper(binary, allEdges, 1, 1, helper);
    ASSERT_EQ(second.outcome, geometry::HelperSolid::Made) << allEdges;
    EXPECT_NEAR(volumeOf(second.solid),
                volumeOf(geometry::filletShapeEdgesAtRadius(slab, allEdges, 1)), 1e-9);
  }
  // Several radii in one helper give the first that fits, as all radii in turn do.
  const geometry::HelperSolid fromFirst =
    geometry::filletShapeEdgesAtRadiiInHelper(binary, true, 0, geometry::filletRadiusCount, helper);
  ASSERT_EQ(fromFirst.outcome, geometry::HelperSolid::Made);
  EXPECT_NEAR(volumeOf(fromFirst.solid), volumeOf(geometry::filletShapeEdges(slab, true)), 1e-9);
  EXPECT_NEAR(volumeOf(geometry::filletShapeEdges(slab, true)),
              volumeOf(geometry::filletShapeEdgesAtRadius(slab, true, 1)), 1e-9);
  // Radii the helper does not know are never asked for.
  EXPECT_EQ(
    geometry::filletShapeEdgesAtRadiiInHelper(binary, true, 1, geometry::filletRadiusCount, helper)
      .outcome,
    geometry::HelperSolid::Failed);
}

// A stand-in helper: a shell script of `body` in `folder`, which speaks on its standard input and
// output as the helper does on its channel.
QString standIn(const QTemporaryDir& folder, const char* name, const char* body)
{
  const QString path = folder.filePath(QString::fromLatin1(name));
  QFile script(path);
  script.open(QIODevice::WriteOnly);
  script.write(QByteArray("#!/bin/sh\nexec <&3 >&3\n") + body + "\n");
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
    { "missing", nullptr, geometry::solidHelperTimeoutMs },
    { "fails", "read e f c size; head -c $size >/dev/null; exit 2",
      geometry::solidHelperTimeoutMs },
    { "crashes", "kill -SEGV $$", geometry::solidHelperTimeoutMs },
    { "silent", "read e f c size; head -c $size >/dev/null; exit 0",
      geometry::solidHelperTimeoutMs },
    { "garbage", "read e f c size; head -c $size >/dev/null; echo not a solid",
      geometry::solidHelperTimeoutMs },
    { "hangs", "exec sleep 30", 300 },
  };
  for (const auto& c : cases) {
    const QString helper =
      c.body ? standIn(folder, c.name, c.body) : folder.filePath(QString::fromLatin1(c.name));
    EXPECT_TRUE(geometry::filletShapeEdgesInHelper(block(), true, helper, c.timeoutMs).IsNull())
      << c.name;
    const geometry::HelperSolid one = geometry::filletShapeEdgesAtRadiiInHelper(
      geometry::binaryShape(block()), true, 0, 1, helper, nullptr, c.timeoutMs);
    EXPECT_EQ(one.outcome, geometry::HelperSolid::Failed) << c.name;
    EXPECT_TRUE(one.solid.IsNull()) << c.name;
  }
}

// The helper's own "does not fit" is told apart from its failures, and a cancelled helper is
// killed rather than waited for (the stand-in would sleep far beyond the test's time-out).
TEST(FilletHelper, TellsARadiusThatDoesNotFitAndStopsWhenCancelled)
{
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QByteArray binary = geometry::binaryShape(block());
  const QString notFitting = standIn(folder, "notFitting", "read e f c size; head -c $size >/dev/null; echo 1 0");
  EXPECT_EQ(geometry::filletShapeEdgesAtRadiiInHelper(binary, true, 0, 1, notFitting).outcome,
            geometry::HelperSolid::NoSolid);

  const QString sleeper = standIn(folder, "sleeper", "exec sleep 600");
  const std::atomic_bool cancelled{ true };
  EXPECT_EQ(
    geometry::filletShapeEdgesAtRadiiInHelper(binary, true, 0, 1, sleeper, &cancelled).outcome,
    geometry::HelperSolid::Cancelled);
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
  geometry::SolidHelper served(helper);
  for (const auto& r : requests) {
    const geometry::HelperSolid alone =
      geometry::filletShapeEdgesAtRadiiInHelper(r.solid, r.allEdges, r.first, r.count, helper);
    const geometry::HelperSolid next = served.round(r.solid, r.allEdges, r.first, r.count);
    EXPECT_EQ(next.outcome, alone.outcome) << r.name;
    if (alone.outcome == geometry::HelperSolid::Made) {
      EXPECT_EQ(geometry::binaryShape(next.solid), geometry::binaryShape(alone.solid)) << r.name;
    }
    EXPECT_TRUE(served.isRunning()) << r.name;
  }
}

// A patch over x in [x0 - 4, x0 + 4], y in [-3, 3], flat at z = 0 or, with a radius, bent round
// a cylinder along y whose top runs along z = 0.
TopoDS_Shape patch(double x0, double radius)
{
  const double corners[5][2] = { { 4, 3 }, { -4, 3 }, { -4, -3 }, { 4, -3 }, { 4, 3 } };
  geometry::BoundaryList rows;
  for (int side = 0; side < 4; ++side) {
    osg::ref_ptr<osg::Vec3dArray> row = new osg::Vec3dArray;
    for (int k = 0; k <= 20; ++k) {
      const double t = k / 20.0;
      const double x = corners[side][0] + t * (corners[side + 1][0] - corners[side][0]);
      const double y = corners[side][1] + t * (corners[side + 1][1] - corners[side][1]);
      const double z = radius > 0.0 ? std::sqrt(radius * radius - x * x) - radius : 0.0;
      row->push_back(osg::Vec3d(x0 + x, y, z));
    }
    rows.push_back(row);
  }
  return BRepBuilderAPI_MakeFace(geometry::makeSurfaceFromBoundaries(rows), 0.0).Face();
}

// A served helper makes an attachment's solid byte for byte as this process makes it, whatever it
// made or rounded before (the kernel keeps statics), and tells an outline that misses the face
// (no solid) apart from its own failure.
TEST(FilletHelper, ServedHelperMakesEachSolidAsThisProcessDoes)
{
  const QString helper = geometry::filletHelperPath();
  ASSERT_FALSE(helper.isEmpty()) << "no fillet helper beside the test";
  // Patches as attachments stand on: spline surfaces spanned by rows sampled across a flat crown
  // and across one bent round a tooth-sized cylinder, and a flat one beside the outline.
  const TopoDS_Shape flat = patch(0.0, 0.0);
  const TopoDS_Shape bent = patch(0.0, 5.0);
  const TopoDS_Shape beside = patch(12.0, 0.0);
  const TopoDS_Shape ellipse = geometry::makeEllipseWire(6.0, 2.0, 1.2);
  const TopoDS_Shape wide = geometry::makeEllipseWire(6.0, 2.5, 0.7);
  const struct
  {
    const char* name;
    const TopoDS_Shape& face;
    const TopoDS_Shape& wire;
    double height;
    bool solid;
  } requests[] = {
    { "flat", flat, ellipse, 1.5, true },       { "bent", bent, wide, 1.7, true },
    { "misses", beside, ellipse, 1.5, false },  { "bent again", bent, ellipse, 1.0 / 3.0, true },
    { "flat again", flat, ellipse, 1.5, true },
  };
  geometry::SolidHelper served(helper);
  for (const auto& r : requests) {
    const TopoDS_Shape here = geometry::makeWirePrism(r.face, r.wire, r.height);
    const std::optional<TopoDS_Shape> apart =
      served.makeWirePrism(geometry::binaryShape(r.face), geometry::binaryShape(r.wire), r.height);
    ASSERT_EQ(here.IsNull(), !r.solid) << r.name;
    ASSERT_TRUE(apart.has_value()) << r.name;
    ASSERT_EQ(apart->IsNull(), here.IsNull()) << r.name;
    if (r.solid) {
      EXPECT_EQ(geometry::binaryShape(*apart), geometry::binaryShape(here)) << r.name;
    }
    // A fillet between solids leaves the next solid as it was.
    EXPECT_EQ(served.round(geometry::binaryShape(block()), true, 0, 1).outcome,
              geometry::HelperSolid::Made)
      << r.name;
  }
}

// A served helper that cannot start, dies, garbles or cuts short its answer, or hangs is a fillet
// (or solid) that failed, never a solid or an exception, and the helper is ended.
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
    { "missing", nullptr, geometry::solidHelperTimeoutMs },
    { "exits", "exit 2", geometry::solidHelperTimeoutMs },
    { "crashes", "read request; kill -SEGV $$", geometry::solidHelperTimeoutMs },
    { "fails", "read e f c size; head -c $size >/dev/null; echo 2 0; exec sleep 30",
      geometry::solidHelperTimeoutMs },
    { "garbage", "read request; echo not an answer; exec sleep 30",
      geometry::solidHelperTimeoutMs },
    { "not a solid",
      "read e f c size; head -c $size >/dev/null; printf '0 5\\nhello'; exec sleep 30",
      geometry::solidHelperTimeoutMs },
    { "cut short", "read e f c size; head -c $size >/dev/null; printf '0 100\\nabc'",
      geometry::solidHelperTimeoutMs },
    { "hangs", "exec sleep 30", 300 },
  };
  for (const auto& c : cases) {
    const QString helper =
      c.body ? standIn(folder, c.name, c.body) : folder.filePath(QString::fromLatin1(c.name));
    geometry::SolidHelper served(helper);
    const geometry::HelperSolid one =
      served.round(geometry::binaryShape(block()), true, 0, 1, nullptr, c.timeoutMs);
    EXPECT_EQ(one.outcome, geometry::HelperSolid::Failed) << c.name;
    EXPECT_TRUE(one.solid.IsNull()) << c.name;
    EXPECT_FALSE(served.isRunning()) << c.name;
    geometry::SolidHelper making(helper);
    EXPECT_FALSE(making
                   .makeWirePrism(geometry::binaryShape(block()),
                                  geometry::binaryShape(geometry::makeEllipseWire(2.0, 1.0, 0.5)),
                                  1.0, c.timeoutMs)
                   .has_value())
      << c.name;
    EXPECT_FALSE(making.isRunning()) << c.name;
  }
}

// Whether process `pid`, a child of this one, has ended and is waiting to be reaped.
bool hasEnded(qint64 pid)
{
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly))
    return true;
  const QByteArray fields = stat.readAll();
  const int nameEnd = fields.lastIndexOf(')');
  return nameEnd < 0 || fields.mid(nameEnd + 2, 1) == "Z";
}

// The pool keeps one helper for fillets one after another, and replaces a cancelled one (killed
// mid-fillet) or one that died while it waited with a fresh helper rather than handing it out
// again.
TEST(FilletHelper, PoolKeepsAHelperAndReplacesACancelledOrDeadOne)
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
  geometry::SolidHelperPool pool(helper);
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(pool.round(binary, true, 0, 1).outcome, geometry::HelperSolid::NoSolid) << k;
  EXPECT_EQ(startCount(), 1);
  const std::atomic_bool cancelled{ true };
  EXPECT_EQ(pool.round(binary, true, 0, 1, &cancelled).outcome, geometry::HelperSolid::Cancelled);
  EXPECT_EQ(pool.round(binary, true, 0, 1).outcome, geometry::HelperSolid::NoSolid);
  EXPECT_EQ(startCount(), 2);

  // The waiting helper is killed from outside (as the system's memory guard would).
  QFile pids(started);
  ASSERT_TRUE(pids.open(QIODevice::ReadOnly));
  const qint64 waiting = pids.readAll().split('\n').value(1).toLongLong();
  ASSERT_GT(waiting, 0);
  ASSERT_EQ(::kill(pid_t(waiting), SIGKILL), 0);
  QDeadlineTimer patience(30000);
  while (!hasEnded(waiting) && !patience.hasExpired())
    QThread::msleep(5);
  ASSERT_TRUE(hasEnded(waiting));
  EXPECT_EQ(pool.round(binary, true, 0, 1).outcome, geometry::HelperSolid::NoSolid);
  EXPECT_EQ(startCount(), 3);
}

} // namespace
