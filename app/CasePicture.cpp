#include "app/CasePicture.h"

#include <QBuffer>
#include <QImageWriter>

#include <utility>

CasePicture::CasePicture(const QImage& image)
{
  if (image.isNull())
    return;
  QBuffer buffer(&m_png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image))
    m_png.clear();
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
  return m_png == other.m_png || image() == other.image();
}
