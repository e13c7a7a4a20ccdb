#pragma once

#include <QString>

namespace platform {

enum class FontFace
{
  Latin,       // the sans-serif face of labels and 3D text (metric-compatible with Arial)
  ChineseBold, // the face that carries Chinese characters in 3D text
};

// Absolute path of the font file that serves the face, found through fontconfig. Empty when no
// matching file is installed; the text library then falls back to its built-in font.
QString fontFilePath(FontFace face);

} // namespace platform
