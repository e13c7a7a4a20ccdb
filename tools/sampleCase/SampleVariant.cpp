/*
 * Maps variants to their command-line names and back through one shared table, so that listing,
 * naming and parsing agree.
 */
#include "SampleVariant.h"

#include <array>
#include <utility>

namespace samplecase {
namespace {

// The row order is the order of sampleVariantNames(), so the sample has to stay first. A new
// enumerator needs a row here and a larger array size.
const std::array<std::pair<SampleVariant, const char*>, 7> variantNames = { {
  { SampleVariant::Sample, "sample" },
  { SampleVariant::ThreeStages, "three-stages" },
  { SampleVariant::Version200, "version-200" },
  { SampleVariant::TextFile, "text-file" },
  { SampleVariant::Age14, "age-14" },
  { SampleVariant::MissingUR7, "missing-ur7" },
  { SampleVariant::ElevenStages, "eleven-stages" },
} };

} // namespace

QStringList sampleVariantNames()
{
  QStringList names;
  for (const auto& entry : variantNames)
    names << QString::fromLatin1(entry.second);
  return names;
}

QString sampleVariantName(SampleVariant variant)
{
  for (const auto& entry : variantNames) {
    if (entry.first == variant)
      return QString::fromLatin1(entry.second);
  }
  return {};
}

std::optional<SampleVariant> sampleVariantFromName(const QString& name)
{
  for (const auto& entry : variantNames) {
    // The match is exact and case-sensitive: "Sample" gives nothing.
    if (name == QLatin1String(entry.second))
      return entry.first;
  }
  return std::nullopt;
}

} // namespace samplecase
