#pragma once

#include <QString>

namespace geometry {

// The upper-case pinyin initial of each first-level GB2312 Chinese character of the text, in
// order; every other character adds nothing. Encodes with GBK whatever the system's locale.
QString pinyinInitials(const QString& text);

} // namespace geometry
