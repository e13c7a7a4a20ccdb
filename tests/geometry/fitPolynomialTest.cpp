/*
 * Checks that points taken from a known polynomial give back its coefficients, lowest power first,
 * and that impossible input gives an empty result.
 */
#include "geometry/fitPolynomial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(fitPolynomial, recoversTheCoefficientsOfExactData)
{
  // Five points for three unknowns: the fit has more data than it needs, but all of it agrees.
  const std::vector<double> xs = { -2, -1, 0, 1, 2 };
  std::vector<double> ys;
  for (double x : xs)
    ys.push_back(1 + 2 * x + 3 * x * x);
  const std::vector<double> c = geometry::fitPolynomial(xs.data(), ys.data(), 5, 2);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_NEAR(c[0], 1, 1e-9);
  EXPECT_NEAR(c[1], 2, 1e-9);
  EXPECT_NEAR(c[2], 3, 1e-9);

  // An arch-like quartic from a dozen points, as the arrangement fits it.
  std::vector<double> ax, ay;
  for (int i = 0; i < 12; ++i) {
    // Twelve evenly spaced points from -25 to 25.
    const double x = -25 + i * 50.0 / 11;
    ax.push_back(x);
    ay.push_back(40 - 0.06 * x * x + 1e-5 * std::pow(x, 4));
  }
  const std::vector<double> quartic = geometry::fitPolynomial(ax, ay, 4);
  ASSERT_EQ(quartic.size(), 5u);
  EXPECT_NEAR(quartic[0], 40, 1e-6);
  EXPECT_NEAR(quartic[2], -0.06, 1e-8);
  // The tolerance shrinks with the size of the coefficient: at x = 25 an error of 1e-10 here moves
  // y by about 4e-5.
  EXPECT_NEAR(quartic[4], 1e-5, 1e-10);
}

TEST(fitPolynomial, impossibleFitsGiveAnEmptyResultAndNeverAbort)
{
  const double xs[] = { 0, 1, 2, 3 };
  const double ys[] = { 1, 2, 3, 4 };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double bad[] = { 0, nan, 2, 3, 4, 5 };
  // Degree 4 has five coefficients, one more than the points can fix.
  EXPECT_TRUE(geometry::fitPolynomial(xs, ys, 4, 4).empty());
  EXPECT_TRUE(geometry::fitPolynomial(xs, ys, 0, 1).empty());
  EXPECT_TRUE(geometry::fitPolynomial(xs, ys, 4, -1).empty());
  EXPECT_TRUE(geometry::fitPolynomial(nullptr, ys, 4, 1).empty());
  EXPECT_TRUE(
    geometry::fitPolynomial(std::vector<double>{ 1, 2 }, std::vector<double>{ 1 }, 0).empty());
  // NaN input reaches the solver; whatever it answers, the process carries on.
  (void)geometry::fitPolynomial(bad, bad, 6, 2);
  SUCCEED();
}
