#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace samplecase {

// The case files the sample-case tool makes: the shipped sample (an untreated case in the
// fresh-copy layout) and the variants that tests open to reach the loader's edge cases.
enum class SampleVariant
{
  Sample,       // untreated, fresh-copy layout
  ThreeStages,  // three stages with stage maps and attachments, normal layout
  Version200,   // the sample with the format version 200 in place of ours
  TextFile,     // a plain text file, as a user might rename one to ".ivex"
  Age14,        // the sample for a patient aged 14
  MissingUR7,   // the sample without tooth UR7 (13 upper teeth)
  ElevenStages, // eleven stages, so that stage 10 sorts after stage 9
};

// Every variant, the shipped sample first.
QStringList sampleVariantNames();

// The command-line name of the variant ("sample", "three-stages", ...).
QString sampleVariantName(SampleVariant variant);

// The variant of the name; nothing for an unknown name.
std::optional<SampleVariant> sampleVariantFromName(const QString& name);

} // namespace samplecase
