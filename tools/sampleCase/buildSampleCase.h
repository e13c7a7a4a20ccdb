#pragma once

#include "SampleVariant.h"

#include "app/CaseFile.h"

#include <QImage>
#include <QMap>
#include <QString>

namespace samplecase {

// A generated case record and the layout it is meant to be written in; `error` says why the
// case could not be built (empty on success).
struct SampleCase
{
  CaseFile record;
  CaseFile::Layout layout = CaseFile::Layout::FreshCopy;
  QString error;
};

// Builds the record of the variant from the synthetic dentition: case information, the given
// pictures and the case scene as "ive" bytes. The sample and the variants derived from it are
// untreated cases in the fresh-copy layout; the staged variants hold stage maps (normal layout)
// and attachments. Version200 and TextFile are properties of the file bytes, not of the record:
// they give the sample's record here (see `sampleCaseFileBytes`). Deterministic.
SampleCase buildSampleCase(SampleVariant variant, const QMap<QString, QImage>& pictures);

} // namespace samplecase
