/*
 * Checks the texts of the case analysis. Each table row passes a tooth name, six widths and two
 * stripping lists to caseAnalysis and compares the four strings it returns. The name decides which
 * jaw's crowding is filled in, while both Bolton ratios appear whatever the name. A second test
 * covers the treatment time text.
 */
#include "design/caseAnalysis.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sample widths: upper anterior 45, total 100, arch 98; lower 35, 90, 91.
const std::vector<double> widths = { 45.0, 100.0, 98.0, 35.0, 90.0, 91.0 };

struct AnalysisCase
{
  const char* what;
  QString name;
  std::vector<double> analysis;
  std::vector<double> upper;
  std::vector<double> lower;
  design::CaseAnalysis expected;
};

} // namespace

TEST(caseAnalysis, crowdingAndBoltonFromWidthsAndStripping)
{
  // Index 6 is the middle of the 13 contacts and is the h of the notes below.
  std::vector<double> middleOnly(13, 0.0);
  middleOnly[6] = 0.5; // the middle contact: anterior and total
  std::vector<double> outside(13, 0.0);
  outside[2] = 0.5;  // h - 4: only the total
  outside[10] = 0.5; // h + 4
  std::vector<double> edges(13, 0.0);
  edges[3] = 1.0; // h - 3 and h + 3 still touch the anterior teeth
  edges[9] = 1.0;

  // Crowding is total minus arch, 100 - 98 = 2.00mm, and the ratios are lower over upper, 35 / 45
  // and 90 / 100. Stripping 0.5 at the middle gives 99.5 - 98 = 1.50mm, 35 / 44.5 and 90 / 99.5.
  const AnalysisCase cases[] = {
    { "no stripping, upper tooth",
      "teeth_UR1",
      widths,
      {},
      {},
      { "2.00mm", "", "77.78%", "90.00%" } },
    { "no stripping, lower tooth",
      "teeth_LL3",
      widths,
      {},
      {},
      { "", "-1.00mm", "77.78%", "90.00%" } },
    { "middle contact lowers both widths",
      "teeth_UL1",
      widths,
      middleOnly,
      {},
      { "1.50mm", "", "78.65%", "90.45%" } },
    { "contacts h-4 and h+4 lower only the total",
      "teeth_UL1",
      widths,
      outside,
      {},
      { "1.00mm", "", "77.78%", "90.91%" } },
    { "contacts h-3 and h+3 are anterior",
      "teeth_LR2",
      widths,
      {},
      edges,
      { "", "-3.00mm", "73.33%", "88.00%" } },
    { "name without a jaw letter", "curve_X1", widths, {}, {}, { "", "", "77.78%", "90.00%" } },
    { "short name", "UR1", widths, {}, {}, { "", "", "77.78%", "90.00%" } },
    { "zero upper widths",
      "teeth_UR1",
      { 0.0, 0.0, 0.0, 35.0, 90.0, 91.0 },
      {},
      {},
      { "0.00mm", "", "inf%", "inf%" } },
    { "all zero",
      "teeth_LR1",
      std::vector<double>(6, 0.0),
      {},
      {},
      { "", "0.00mm", "nan%", "nan%" } },
    { "short list counts missing entries as 0",
      "teeth_LR1",
      { 45.0, 100.0 },
      {},
      {},
      { "", "0.00mm", "0.00%", "0.00%" } },
  };
  for (const AnalysisCase& c : cases) {
    SCOPED_TRACE(c.what);
    const design::CaseAnalysis result = design::caseAnalysis(c.name, c.analysis, c.upper, c.lower);
    EXPECT_EQ(result.upperCrowding, c.expected.upperCrowding);
    EXPECT_EQ(result.lowerCrowding, c.expected.lowerCrowding);
    EXPECT_EQ(result.anteriorBolton, c.expected.anteriorBolton);
    EXPECT_EQ(result.overallBolton, c.expected.overallBolton);
  }
}

TEST(caseAnalysis, treatmentTimeIsTwoWeeksPerStep)
{
  EXPECT_EQ(design::treatmentTimeText({}), QStringLiteral("0周"));
  // Backward steps count by size: 3 and -2 make five steps, so 10 weeks, where a signed sum would
  // give 2.
  EXPECT_EQ(design::treatmentTimeText({ 3, -2, 0 }), QStringLiteral("10周"));
  // Two million has seven digits, so the general number format with six significant digits
  // switches to an exponent.
  EXPECT_EQ(design::treatmentTimeText({ 1000000 }), QStringLiteral("2e+06周"));
}
