/*
 * Paints three fixed pictures with QPainter and returns them in a map keyed by picture name. Each
 * drawing function creates its own image, lays shapes at hard-coded pixel positions, back to
 * front, and ends with the shared caption helper, which sizes its text box from the image it is
 * given. No state is shared between the pictures, so one can change without touching the others.
 */
#include "drawSamplePictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace samplecase {
namespace {

constexpr int captionPixelSize = 48;

void drawCaption(QPainter& painter, const QImage& image, const QColor& colour)
{
  QFont font(QStringLiteral("WenQuanYi Micro Hei"));
  font.setPixelSize(captionPixelSize);
  painter.setFont(font);
  painter.setPen(colour);
  // The text is centred in the bottom 96 pixels (2 * 48). In an 800-pixel-high picture that band
  // starts at y = 704, below the drawn shapes.
  painter.drawText(
    QRect(0, image.height() - 2 * captionPixelSize, image.width(), 2 * captionPixelSize),
    Qt::AlignCenter, QStringLiteral("示例"));
}

// A dark strip with a light band of rounded crowns above and below the occlusal line.
QImage drawPanoramic()
{
  QImage image(1600, 800, QImage::Format_RGB32);
  image.fill(QColor(20, 20, 20));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(70, 70, 70));
  painter.drawEllipse(QRectF(100, 120, 1400, 560));
  constexpr int teethPerRow = 14;
  for (int i = 0; i < teethPerRow; ++i) {
    const double x = 230 + i * 80.0;
    // A parabola that is 60 at both ends (i = 0 and 13) and about 0.4 at the two middle crowns.
    // The upper row moves down by it and the lower row up, so the rows bend towards each other at
    // the sides.
    const double lift = 60.0 * std::pow((i - 6.5) / 6.5, 2);
    painter.setBrush(QColor(200, 200, 200));
    painter.drawRoundedRect(QRectF(x, 250 + lift, 64, 140), 20, 20);
    painter.drawRoundedRect(QRectF(x, 410 - lift, 64, 140), 20, 20);
  }
  drawCaption(painter, image, QColor(230, 230, 230));
  return image;
}

QImage drawFace()
{
  QImage image(800, 1000, QImage::Format_RGB32);
  image.fill(QColor(235, 238, 242));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(90, 90, 100), 6));
  painter.setBrush(QColor(245, 225, 205));
  painter.drawEllipse(QRectF(200, 150, 400, 560));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QRectF(300, 360, 50, 30));
  painter.drawEllipse(QRectF(450, 360, 50, 30));
  painter.drawLine(QPointF(400, 400), QPointF(385, 500));
  // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. 200 to
  // 340 degrees passes through the bottom, which gives a smile.
  painter.drawArc(QRectF(330, 520, 140, 70), 200 * 16, 140 * 16);
  drawCaption(painter, image, QColor(60, 60, 70));
  return image;
}

QImage drawArch()
{
  QImage image(1200, 800, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 60, 120), 5));
  QPainterPath arch;
  arch.moveTo(200, 650);
  arch.cubicTo(220, 120, 980, 120, 1000, 650);
  painter.drawPath(arch);
  // Set only after the arch is drawn, because drawPath would otherwise fill the area under the
  // curve.
  painter.setBrush(QColor(250, 245, 230));
  constexpr int teeth = 14;
  for (int i = 0; i < teeth; ++i) {
    // The half step keeps the circles off the ends of the path: with 14 teeth the positions run
    // from about 0.036 to 0.964.
    const QPointF centre = arch.pointAtPercent((i + 0.5) / teeth);
    painter.drawEllipse(centre, 28, 28);
  }
  drawCaption(painter, image, QColor(40, 60, 120));
  return image;
}

} // namespace

QMap<QString, QImage> drawSamplePictures()
{
  QMap<QString, QImage> pictures;
  pictures.insert(QStringLiteral("ximage"), drawPanoramic());
  pictures.insert(QStringLiteral("fimage"), drawFace());
  pictures.insert(QStringLiteral("himage"), drawArch());
  return pictures;
}

} // namespace samplecase
