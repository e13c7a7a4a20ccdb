#pragma once

#include <QImage>
#include <QMap>
#include <QString>

namespace samplecase {

// The sample's case pictures, drawn by code: "ximage" (a grey panoramic-style strip, 1600 x 800
// pixels), "fimage" (a plain face outline, 800 x 1000) and "himage" (an arch sketch,
// 1200 x 800), each opaque (RGB32) and captioned "示例". Needs a QGuiApplication for the
// caption's font; the same fonts give the same pixels.
QMap<QString, QImage> drawSamplePictures();

} // namespace samplecase
