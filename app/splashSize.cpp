/*
 * Scales by width alone: desktop 1920 and picture 800x600 give 640x480.
 */
#include "app/splashSize.h"

namespace app {

QSize splashSize(int desktopWidth, const QSize& picture)
{
  if (picture.width() <= 0 || picture.height() <= 0)
    return {};
  const int width = desktopWidth / 3;
  // Widened first, so the product cannot overflow int.
  const long long height = static_cast<long long>(width) * picture.height() / picture.width();
  return { width, static_cast<int>(height) };
}

} // namespace app
