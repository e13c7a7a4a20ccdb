/*
 * Works out crowding, tooth-width ratios and treatment time as display texts. The stripping
 * planned for each jaw is first subtracted from its anterior and total widths, and both crowding
 * and the ratios use these reduced widths. Crowding is given for one jaw, picked by a letter in
 * the name, while the ratios always use both jaws.
 */
#include "design/caseAnalysis.h"
#include "geometry/toothNameLayout.h"

#include <cstdlib>

namespace design {

namespace {

// Contacts either side of the middle one that touch the six anterior teeth.
constexpr int anteriorContactReach = 3;
constexpr double percent = 100.0;
constexpr double weeksPerStep = 2.0;

// Positions in the analysis vector, so the values must match the order in which the caller fills
// it.
enum AnalysisEntry
{
  UpperAnterior = 0,
  UpperTotal = 1,
  UpperArch = 2,
  LowerAnterior = 3,
  LowerTotal = 4,
  LowerArch = 5,
};

// A vector that is too short reads as zero instead of out of range.
double entry(const std::vector<double>& values, int index)
{
  return index < static_cast<int>(values.size()) ? values[index] : 0.0;
}

double total(const std::vector<double>& stripping)
{
  double sum = 0.0;
  for (double value : stripping)
    sum += value;
  return sum;
}

// Sums the contacts within three places of the middle index. With 13 values the middle is 6 and
// indices 3 to 9 count; a shorter list simply contributes what it has.
double anteriorPart(const std::vector<double>& stripping)
{
  const int middle = static_cast<int>(stripping.size()) / 2;
  double sum = 0.0;
  for (int i = 0; i < static_cast<int>(stripping.size()); ++i)
    if (std::abs(i - middle) <= anteriorContactReach)
      sum += stripping[i];
  return sum;
}

QString millimetres(double value)
{
  return QString::number(value, 'f', 2) + QStringLiteral("mm");
}

QString ratio(double numerator, double denominator)
{
  // A zero divisor is shown as the formatted infinity or NaN rather than trapped: the row then
  // says plainly that the jaw has no widths.
  return QString::number(numerator * percent / denominator, 'f', 2) + QStringLiteral("%");
}

} // namespace

CaseAnalysis caseAnalysis(const QString& name, const std::vector<double>& analysis,
                          const std::vector<double>& upperStripping,
                          const std::vector<double>& lowerStripping)
{
  const double upperAnterior = entry(analysis, UpperAnterior) - anteriorPart(upperStripping);
  const double upperTotal = entry(analysis, UpperTotal) - total(upperStripping);
  const double lowerAnterior = entry(analysis, LowerAnterior) - anteriorPart(lowerStripping);
  const double lowerTotal = entry(analysis, LowerTotal) - total(lowerStripping);

  CaseAnalysis result;
  // A name too short to hold the jaw letter gives a null character, which matches neither jaw and
  // leaves both crowding texts unset.
  const QChar jaw =
    name.size() > geometry::toothJawIndex ? name.at(geometry::toothJawIndex) : QChar();
  if (jaw == QLatin1Char('U'))
    result.upperCrowding = millimetres(upperTotal - entry(analysis, UpperArch));
  else if (jaw == QLatin1Char('L'))
    result.lowerCrowding = millimetres(lowerTotal - entry(analysis, LowerArch));
  // Lower over upper: widths of 36 and 48 give 75.00%.
  result.anteriorBolton = ratio(lowerAnterior, upperAnterior);
  result.overallBolton = ratio(lowerTotal, upperTotal);
  return result;
}

QString treatmentTimeText(const QVector<int>& stepCounts)
{
  double steps = 0.0;
  // Counts may be negative, and only their size matters: -3 and 5 make 8 steps, shown as 16 weeks.
  for (int count : stepCounts)
    steps += std::abs(count);
  return QString::number(weeksPerStep * steps, 'g', 6) + QStringLiteral("周");
}

} // namespace design
