#include "geometry/gslErrorHandling.h"
#include "platform/installFontSubstitutions.h"
#include "platform/setCompatibilitySurfaceFormat.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
  platform::setCompatibilitySurfaceFormat();
  QApplication app(argc, argv);
  platform::installFontSubstitutions();
  geometry::switchOffGslAbort();

  QMainWindow window;
  window.showMaximized();
  return app.exec();
}
