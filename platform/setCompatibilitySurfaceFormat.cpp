/*
 * Fills one surface format, with 24 depth and 8 stencil bits besides the OpenGL version, and
 * installs it as the process-wide default that later surfaces start from.
 */
#include "platform/setCompatibilitySurfaceFormat.h"

#include <QCoreApplication>
#include <QSurfaceFormat>

namespace platform {

void setCompatibilitySurfaceFormat()
{
  QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setVersion(2, 1);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setDepthBufferSize(24);
  format.setStencilBufferSize(8);
  QSurfaceFormat::setDefaultFormat(format);
}

} // namespace platform
