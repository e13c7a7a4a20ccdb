#pragma once

#include <QString>
#include <QVector>

#include <vector>

namespace design {

// The analysis texts as the property table and the case information show them.
struct CaseAnalysis
{
  // "%.2fmm"; empty for the jaw that was not asked for (its previous text stands).
  QString upperCrowding;
  QString lowerCrowding;
  // "%.2f%" lower over upper width after stripping; a zero upper width gives "inf" or "nan".
  QString anteriorBolton;
  QString overallBolton;
};

// Crowding of the jaw of node `name` (character 6 "U" or "L"; any other jaw gets no crowding)
// and both Bolton ratios. `analysis` holds, in mm: upper anterior width sum, upper total width
// sum, upper available arch length, then the same three for the lower jaw; missing entries
// count as 0. The stripping lists hold one value per contact in arch order (mm); the seven
// middle contacts (indices n/2 - 3 to n/2 + 3) also count against the anterior widths.
CaseAnalysis caseAnalysis(const QString& name, const std::vector<double>& analysis,
                          const std::vector<double>& upperStripping,
                          const std::vector<double>& lowerStripping);

// Treatment time "<weeks>周" (shortest form, up to 6 significant digits), two weeks per step:
// twice the sum of the absolute step counts of the stages.
QString treatmentTimeText(const QVector<int>& stepCounts);

} // namespace design
