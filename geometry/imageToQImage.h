#pragma once

#include <QImage>

namespace osg {
class Image;
}

namespace geometry {

// A copy of an 8-bit RGBA scene image (bottom row first, as OpenGL reads it back) as an RGBA8888
// image with the top row first. A null or non-RGBA image gives a null image.
QImage imageToQImage(const osg::Image* image);

} // namespace geometry
