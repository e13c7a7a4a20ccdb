#pragma once

#include <QByteArray>
#include <QImage>

// A case picture kept as the PNG stream the case file stores it in. A case holds its pictures
// for as long as it is open but shows them only in the report, so they are decoded there and
// nowhere else; decoded they would take several times the memory for nothing.
class CasePicture
{
public:
  // The null picture.
  CasePicture() = default;

  // The picture encoded as PNG; a null image gives the null picture, and so does one the PNG
  // writer refuses, with a warning. Implicit: wherever a record took an image it takes a picture.
  CasePicture(const QImage& image);

  // A picture from a PNG stream the caller has checked decodes; empty bytes give the null one.
  static CasePicture fromPng(QByteArray png);

  bool isNull() const { return m_png.isEmpty(); }
  const QByteArray& png() const { return m_png; }
  QImage image() const;

  // The same pixels, however each was encoded.
  bool operator==(const CasePicture& other) const;
  bool operator!=(const CasePicture& other) const { return !(*this == other); }

private:
  QByteArray m_png;
};
