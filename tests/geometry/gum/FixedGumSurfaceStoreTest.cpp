// A gum piece over the fixed curves is built once per points and cuts, whichever caller asks
// first, and a build that fails leaves nothing behind: not a piece, not a caller waiting for ever.
#include "geometry/gum/FixedGumSurfaceStore.h"

#include <osg/Group>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

using geometry::FixedGumSurfaceStore;

const QString pieceName = QStringLiteral("gumsurfaceFill_Begin_B17");
const FixedGumSurfaceStore::Points fixedPoints{ { osg::Vec3d(0, 0, 0), osg::Vec3d(1, 0, 0) } };
const std::vector<osg::Vec4f> fixedCuts{ osg::Vec4f(0, 1, 0, -2) };

// A build that counts its calls and names the piece after the caller it built for.
struct CountedBuild
{
  std::atomic<int> calls{ 0 };

  std::function<osg::ref_ptr<osg::Node>()> named(const char* caller)
  {
    return [this, caller] {
      ++calls;
      osg::ref_ptr<osg::Node> piece = new osg::Group;
      piece->setName(caller);
      return piece;
    };
  }
};

std::string nameOf(const osg::ref_ptr<osg::Node>& piece)
{
  return piece ? piece->getName() : std::string("(none)");
}

bool waitUntil(const std::function<bool()>& condition)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Asks the store for the piece on a thread of its own. The thread is detached and shares the
// store, so a call that never returns leaves the test free to fail with a line instead of
// waiting in a join until the test runner's time-out.
std::future<osg::ref_ptr<osg::Node>> askApart(std::shared_ptr<FixedGumSurfaceStore> store,
                                              std::function<osg::ref_ptr<osg::Node>()> build)
{
  auto answer = std::make_shared<std::promise<osg::ref_ptr<osg::Node>>>();
  std::future<osg::ref_ptr<osg::Node>> piece = answer->get_future();
  std::thread([store, build = std::move(build), answer] {
    try {
      answer->set_value(store->piece(pieceName, fixedPoints, fixedCuts, build));
    } catch (...) {
      answer->set_exception(std::current_exception());
    }
  }).detach();
  return piece;
}

bool settles(const std::future<osg::ref_ptr<osg::Node>>& piece)
{
  return piece.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
}

TEST(FixedGumSurfaceStore, APieceIsTakenAgainOnlyForTheSamePointsAndCutsAndAlwaysAsACopy)
{
  const struct
  {
    const char* change;
    FixedGumSurfaceStore::Points points;
    std::vector<osg::Vec4f> cuts;
    bool builtAgain;
  } cases[] = {
    { "same points and cuts", fixedPoints, fixedCuts, false },
    { "a point moved", { { osg::Vec3d(0, 0, 0), osg::Vec3d(1, 0, 1e-9) } }, fixedCuts, true },
    { "a point more", { { osg::Vec3d(0, 0, 0), osg::Vec3d(1, 0, 0), osg::Vec3d(2, 0, 0) } },
      fixedCuts, true },
    { "another cut", fixedPoints, { osg::Vec4f(0, 1, 0, -2.5f) }, true },
    { "no cut", fixedPoints, {}, true },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    FixedGumSurfaceStore store;
    CountedBuild build;
    const osg::ref_ptr<osg::Node> first =
      store.piece(pieceName, fixedPoints, fixedCuts, build.named("first"));
    const osg::ref_ptr<osg::Node> second =
      store.piece(pieceName, c.points, c.cuts, build.named("second"));
    EXPECT_EQ(build.calls, c.builtAgain ? 2 : 1);
    EXPECT_EQ(nameOf(second), c.builtAgain ? "second" : "first");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
  }
}

TEST(FixedGumSurfaceStore, ABuildThatThrowsReachesItsCallerAndTheNextCallerBuildsAgain)
{
  const auto store = std::make_shared<FixedGumSurfaceStore>();
  EXPECT_THROW(
    store->piece(pieceName, fixedPoints, fixedCuts,
                 []() -> osg::ref_ptr<osg::Node> { throw std::runtime_error("kernel"); }),
    std::runtime_error);
  CountedBuild build;
  std::future<osg::ref_ptr<osg::Node>> next = askApart(store, build.named("next"));
  ASSERT_TRUE(settles(next)) << "the next caller still waits for the build that threw";
  EXPECT_EQ(nameOf(next.get()), "next");
  EXPECT_EQ(build.calls, 1);
  // The piece the second build made is the one kept.
  EXPECT_EQ(nameOf(store->piece(pieceName, fixedPoints, fixedCuts, build.named("third"))), "next");
  EXPECT_EQ(build.calls, 1);
}

// A second updater asks for the piece while the first one builds it: it waits, then takes what
// was built, or builds the piece itself when that build failed.
TEST(FixedGumSurfaceStore, ACallerWaitingForABuildTakesItsPieceOrBuildsItselfWhenTheBuildFails)
{
  const struct
  {
    const char* firstBuild;
    bool fails;
  } cases[] = { { "succeeds", false }, { "throws", true } };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstBuild);
    const auto store = std::make_shared<FixedGumSurfaceStore>();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> firstBuilding{ false };
    std::future<osg::ref_ptr<osg::Node>> first = std::async(std::launch::async, [&] {
      return store->piece(pieceName, fixedPoints, fixedCuts, [&]() -> osg::ref_ptr<osg::Node> {
        firstBuilding = true;
        released.wait();
        if (c.fails)
          throw std::runtime_error("kernel");
        return new osg::Group;
      });
    });
    ASSERT_TRUE(waitUntil([&] { return firstBuilding.load(); }));

    CountedBuild build;
    std::future<osg::ref_ptr<osg::Node>> second = askApart(store, build.named("second"));
    const bool secondWaits = waitUntil([&] { return store->callersWaiting() == 1; });
    release.set_value();
    ASSERT_TRUE(secondWaits);

    ASSERT_TRUE(settles(second)) << "the waiting caller was never woken";
    const osg::ref_ptr<osg::Node> secondPiece = second.get();
    ASSERT_TRUE(secondPiece);
    EXPECT_EQ(build.calls, c.fails ? 1 : 0);
    EXPECT_EQ(secondPiece->getName(), c.fails ? "second" : "");
    EXPECT_EQ(store->callersWaiting(), 0);
    if (c.fails) {
      EXPECT_THROW(first.get(), std::runtime_error);
    } else {
      const osg::ref_ptr<osg::Node> firstPiece = first.get();
      ASSERT_TRUE(firstPiece);
      EXPECT_NE(firstPiece.get(), secondPiece.get());
    }
  }
}

} // namespace
