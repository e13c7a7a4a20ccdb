/*
 * Holds a picture as PNG bytes, encoding once when built from an image and decoding anew at each
 * image() call; empty bytes mean no picture.
 */
#include "app/CasePicture.h"

#include <QBuffer>
#include <QDebug>
#include <QImageWriter>

#include <utility>

CasePicture::CasePicture(const QImage& image)
{
  if (image.isNull())
    return;
  QBuffer buffer(&m_png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) {
    qWarning("A case picture could not be encoded as PNG (%s); it is stored as none",
             qPrintable(writer.errorString()));
    m_png.clear();
  }
}

CasePicture CasePicture::fromPng(QByteArray png)
{
  CasePicture picture;
  picture.m_png = std::move(png);
  return picture;
}

QImage CasePicture::image() const
{
  return isNull() ? QImage() : QImage::fromData(m_png, "PNG");
}

bool CasePicture::operator==(const CasePicture& other) const
{
  // Equal bytes settle it without decoding; only when they differ are both streams decoded and
  // compared.
  return m_png == other.m_png || image() == other.image();
}
