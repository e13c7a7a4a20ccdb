#pragma once

#include <QString>

namespace platform {

// `text` (a patient name, a date from a case file) made fit to be one component of a file name:
// path separators and control characters become "_", so case data can never add a folder to
// a path or end it early. Everything else is kept.
QString safeFileName(const QString& text);

} // namespace platform
