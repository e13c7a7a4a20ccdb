#pragma once

#include <QString>

namespace platform {

// `text` (a patient name, a date from a case file) made fit to be one component of a file name:
// path separators and control characters become "_", and so does every dot of a run of two or
// more, so case data can never add or climb a folder in a path or end it early. An empty text
// gives "_". Everything else is kept.
QString safeFileName(const QString& text);

} // namespace platform
