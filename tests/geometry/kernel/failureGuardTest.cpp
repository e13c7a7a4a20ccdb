/*
 * Tests the two guards around kernel work: one turns whatever was thrown into a text, the other
 * logs that text under a given name and returns a fallback. Both must catch kernel failures,
 * standard exceptions and values of other types alike.
 */
#include "geometry/occt/failureOf.h"
#include "geometry/occt/runGuarded.h"

#include "LogCapture.h"

#include <Standard_Failure.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

// The kernel's failures derive from no standard exception: a guard that forgot them would let
// them end the program.
TEST(failureOf, tellsWhatTheKernelOrALibraryThrewAndNothingWhenTheWorkRanThrough)
{
  struct Case
  {
    const char* name;
    std::function<void()> work;
    std::optional<std::string> failure;
  };
  // The thrown int carries no message, so it gets a fixed text; work that runs through gives no
  // text at all, which differs from an empty one.
  const Case cases[] = {
    { "kernel", [] { throw Standard_Failure("no surface"); }, "no surface" },
    { "library", [] { throw std::out_of_range("row too short"); }, "row too short" },
    { "other", [] { throw 7; }, "unknown failure" },
    { "ran through", [] {}, std::nullopt },
  };
  for (const Case& c : cases)
    EXPECT_EQ(geometry::failureOf(c.work), c.failure) << c.name;
}

TEST(runGuarded, logsTheFailureUnderItsNameAndGivesTheFallback)
{
  LogCapture log;
  EXPECT_FALSE(geometry::runGuarded(QStringLiteral("Gum piece A"),
                                    [] { throw Standard_Failure("no surface"); }));
  // The return type is written out because a lambda that only throws would be taken as returning
  // void.
  EXPECT_EQ(geometry::runGuarded(QStringLiteral("Gum piece B"), -1,
                                 []() -> int { throw std::runtime_error("no rows"); }),
            -1);
  EXPECT_EQ(geometry::runGuarded(QStringLiteral("Gum piece C"), -1, [] { return 3; }), 3);
  // Piece C succeeded, so it must leave no line.
  EXPECT_EQ(log.lines(), QStringList({ QStringLiteral("Gum piece A failed: no surface"),
                                       QStringLiteral("Gum piece B failed: no rows") }));
}
