// Writes the shipped sample case, or one of its test variants, to the path given first; the
// second argument names the variant (default "sample").

#include "tools/sampleCase/SampleVariant.h"
#include "tools/sampleCase/sampleCaseFileBytes.h"

#include "app/CaseFile.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
  // Drawing the pictures' captions needs fonts, not a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  const QStringList arguments = app.arguments();
  const QString variantName = arguments.size() > 2 ? arguments.at(2) : QStringLiteral("sample");
  const auto variant = samplecase::sampleVariantFromName(variantName);
  if (arguments.size() < 2 || arguments.size() > 3 || !variant) {
    std::fprintf(stderr, "usage: makeSampleCase OUTPUT.ivex [%s]\n",
                 qPrintable(samplecase::sampleVariantNames().join(QLatin1Char('|'))));
    return 2;
  }

  QString error;
  const QByteArray bytes = samplecase::sampleCaseFileBytes(*variant, &error);
  if (bytes.isEmpty()) {
    std::fprintf(stderr, "makeSampleCase: %s\n", qPrintable(error));
    return 1;
  }
  if (CaseFile::writeFile(arguments.at(1), bytes) != CaseFile::Error::None) {
    std::fprintf(stderr, "makeSampleCase: could not write %s\n", qPrintable(arguments.at(1)));
    return 1;
  }
  return 0;
}
