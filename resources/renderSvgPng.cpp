// Renders an SVG picture into a PNG file of a given size. The build makes the splash screen and
// the logo with it, so no binary picture is kept in the sources.
//   renderSvgPng <in.svg> <out.png> <width> <height>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 5) {
    std::fprintf(stderr, "usage: renderSvgPng <in.svg> <out.png> <width> <height>\n");
    return 2;
  }
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  const int width = QByteArray(argv[3]).toInt();
  const int height = QByteArray(argv[4]).toInt();
  if (!renderer.isValid() || width <= 0 || height <= 0) {
    std::fprintf(stderr, "renderSvgPng: cannot render %s\n", argv[1]);
    return 1;
  }
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter);
  painter.end();
  if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "renderSvgPng: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
