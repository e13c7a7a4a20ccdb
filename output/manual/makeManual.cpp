// Typesets the user manual from its HTML source into an A4 PDF.
// Usage: makeManual SOURCE.html OUTPUT.pdf
#include "platform/OwnFileWriter.h"
#include "platform/installFontSubstitutions.h"

#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
  // Fonts and text layout need the application object, so it is created before the substitutions
  // and the document.
  QGuiApplication app(argc, argv);
  platform::installFontSubstitutions();
  const QStringList arguments = app.arguments();
  // The first entry is the program name, so two paths make three. Wrong usage returns 2, a file
  // that cannot be read or written returns 1.
  if (arguments.size() != 3) {
    std::fprintf(stderr, "usage: makeManual SOURCE.html OUTPUT.pdf\n");
    return 2;
  }
  QFile source(arguments.at(1));
  if (!source.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments.at(1)));
    return 1;
  }
  QTextDocument document;
  // Applies wherever the HTML names no font of its own.
  document.setDefaultFont(QFont(QStringLiteral("微软雅黑"), 11));
  document.setHtml(QString::fromUtf8(source.readAll()));

  platform::OwnFileWriter output(arguments.at(2));
  if (!output.open()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments.at(2)));
    return 1;
  }
  {
    // The block destroys the writer before `commit`, so nothing can still write to the device once
    // the file is committed.
    QPdfWriter writer(output.device());
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At 300 dots per inch the 210 mm width of A4 is about 2480 dots.
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("Sorvane System 软件使用手册"));
    writer.setCreator(QStringLiteral("Sorvane System"));
    document.print(&writer);
  }
  if (!output.commit()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments.at(2)));
    return 1;
  }
  return 0;
}
