#include "geometry/imageToQImage.h"

#include <osg/Image>

namespace geometry {

QImage imageToQImage(const osg::Image* image)
{
  if (!image || !image->data() || image->getPixelFormat() != GL_RGBA ||
      image->getDataType() != GL_UNSIGNED_BYTE)
    return {};
  const QImage wrapped(image->data(), image->s(), image->t(),
                       static_cast<int>(image->getRowStepInBytes()), QImage::Format_RGBA8888);
  // mirrored() copies, so the result owns its pixels and the scene image stays untouched.
  return wrapped.mirrored(false, true);
}

} // namespace geometry
