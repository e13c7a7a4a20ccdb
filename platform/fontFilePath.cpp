#include "platform/fontFilePath.h"

#include <fontconfig/fontconfig.h>

#include <QFileInfo>

namespace platform {
namespace {

const char* familyOf(FontFace face)
{
  switch (face) {
    case FontFace::Latin:
      return "Liberation Sans";
    case FontFace::ChineseBold:
      return "WenQuanYi Micro Hei";
  }
  return "sans-serif";
}

QString matchFile(const char* family)
{
  // fontconfig keeps its loaded configuration for the process, so repeated look-ups are cheap.
  if (!FcInit())
    return {};
  FcConfig* config = FcConfigGetCurrent();
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  QString path;
  FcChar8* file = nullptr;
  FcChar8* matchedFamily = nullptr;
  // fontconfig always answers with some font; only a face of the asked family is what we want.
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
      QString::fromUtf8(reinterpret_cast<const char*>(matchedFamily)) == QLatin1String(family))
    path = QString::fromUtf8(reinterpret_cast<const char*>(file));
  if (match)
    FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return QFileInfo::exists(path) ? path : QString();
}

} // namespace

QString fontFilePath(FontFace face)
{
  return matchFile(familyOf(face));
}

} // namespace platform
