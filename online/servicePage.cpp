/*
 * Counts table tags up and down through the raw text, without parsing the HTML, and stops at the
 * first table nested too deep.
 */
#include "online/servicePage.h"

#include <QRegularExpression>

namespace online {

namespace {

constexpr int maximumTableDepth = 8;

} // namespace

bool hasShallowTables(const QString& html)
{
  static const QRegularExpression tag(QStringLiteral("<\\s*(/?)\\s*table\\b"),
                                      QRegularExpression::CaseInsensitiveOption);
  int depth = 0;
  auto matches = tag.globalMatch(html);
  while (matches.hasNext()) {
    // No slash captured means an opening tag; the ninth one open at once fails.
    depth += matches.next().capturedRef(1).isEmpty() ? 1 : -1;
    if (depth > maximumTableDepth)
      return false;
  }
  return true;
}

} // namespace online
