#pragma once

#include <QString>

namespace platform {

// Longest part of a file name that safeFileName gives, in UTF-8 bytes.
constexpr int maxFileNamePartBytes = 150;

// `text` (a patient name, a date from a case file) made fit to be one component of a file name:
// path separators and control characters become "_", and so does every dot of a run of two or
// more, so case data can never add or climb a folder in a path or end it early. An empty text
// gives "_". A text longer than `maxFileNamePartBytes` in UTF-8 keeps its leading whole
// characters up to that length, so the part leaves room in a file name (255 bytes on Linux file
// systems) for what callers put around it. Everything else is kept.
QString safeFileName(const QString& text);

} // namespace platform
