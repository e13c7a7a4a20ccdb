#pragma once

#include "SampleVariant.h"

#include <QByteArray>
#include <QString>

namespace samplecase {

// The complete file of the variant, pictures included (needs a QGuiApplication to draw their
// captions). Empty with `error` set when the case could not be built or encoded.
QByteArray sampleCaseFileBytes(SampleVariant variant, QString* error = nullptr);

// The same case file with another format version written after the magic number, for files
// that look like ours but come from another release. Empty when the bytes are no case file.
QByteArray withFormatVersion(const QByteArray& fileBytes, quint32 version);

} // namespace samplecase
