/*
 * Fills Qt's process-wide substitution table, which font matching consults when a requested family
 * is missing.
 */
#include "platform/installFontSubstitutions.h"

#include <QFont>
#include <QStringList>

namespace platform {

void installFontSubstitutions()
{
  const QString installedFace = QStringLiteral("WenQuanYi Micro Hei");
  // The table is keyed by family name, so a face's Chinese and English names need separate
  // entries.
  const QStringList namedFaces = { QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                                   QStringLiteral("宋体"), QStringLiteral("SimSun"),
                                   QStringLiteral("等线") };
  for (const QString& face : namedFaces)
    QFont::insertSubstitution(face, installedFace);
}

} // namespace platform
