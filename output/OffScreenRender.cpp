#include "output/OffScreenRender.h"

#include "output/PosterPrinter.h"

#include "geometry/imageToQImage.h"

#include <osg/Image>
#include <osgViewer/GraphicsWindow>
#include <osgViewer/Viewer>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

namespace {

// A capture binds its tile and renders it in its first frame and copies it in the next; a
// printer that has not finished long after that never will.
constexpr int maxCaptureFrames = 60;
constexpr double fieldOfViewDegrees = 30.0;
constexpr double aspectRatio = 1.33;
constexpr double nearPlane = 1.0;
constexpr double farPlane = 1000.0;

// Releases the report's context on every way out of a capture.
class CurrentContext
{
public:
  CurrentContext(QOpenGLContext* context, QOffscreenSurface* surface)
    : m_context(context)
    , m_current(context->makeCurrent(surface))
  {}
  ~CurrentContext() { m_context->doneCurrent(); }
  bool isCurrent() const { return m_current; }

private:
  QOpenGLContext* m_context;
  bool m_current;
};

} // namespace

OffScreenRender::OffScreenRender()
  : m_surface(std::make_unique<QOffscreenSurface>())
  , m_context(std::make_unique<QOpenGLContext>())
{
  const QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  m_surface->setFormat(format);
  m_surface->create();
  m_context->setFormat(format);
  if (!m_context->create() || !m_surface->isValid())
    return;

  m_window = new osgViewer::GraphicsWindowEmbedded(0, 0, 1, 1);
  m_viewer = new osgViewer::Viewer;
  m_viewer->setThreadingModel(osgViewer::ViewerBase::SingleThreaded);
  m_viewer->getDatabasePager()->setDoPreCompile(false);
  osg::Camera* camera = m_viewer->getCamera();
  camera->setGraphicsContext(m_window.get());
  m_viewer->setKeyEventSetsDone(0);
  m_viewer->setQuitEventSetsDone(false);
}

OffScreenRender::~OffScreenRender()
{
  if (!m_viewer)
    return;
  // The scene's GL objects belong to this context: release them while it is current.
  CurrentContext current(m_context.get(), m_surface.get());
  m_viewer->setSceneData(nullptr);
  if (current.isCurrent())
    m_window->close();
  m_viewer = nullptr;
  m_window = nullptr;
}

bool OffScreenRender::isValid() const
{
  return m_viewer.valid();
}

osg::ref_ptr<osg::Camera> OffScreenRender::createViewCamera(int width, int height)
{
  osg::ref_ptr<osg::Camera> camera = new osg::Camera;
  camera->setClearColor(osg::Vec4(1.0f, 1.0f, 1.0f, 0.0f));
  camera->setClearMask(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  camera->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
  camera->setRenderOrder(osg::Camera::PRE_RENDER, 0);
  camera->setRenderTargetImplementation(osg::Camera::FRAME_BUFFER_OBJECT,
                                        osg::Camera::PIXEL_BUFFER_RTT);
  camera->setViewport(0, 0, width, height);
  return camera;
}

QImage OffScreenRender::capture(osg::Camera* captureCamera, const osg::Matrixd& view, int width,
                                int height)
{
  m_lastFrameCount = 0;
  if (!isValid() || !captureCamera || width <= 0 || height <= 0)
    return {};
  CurrentContext current(m_context.get(), m_surface.get());
  if (!current.isCurrent())
    return {};

  osg::Camera* mainCamera = m_viewer->getCamera();
  mainCamera->setViewport(0, 0, width, height);
  mainCamera->setViewMatrix(view);
  mainCamera->setProjectionMatrixAsPerspective(fieldOfViewDegrees, aspectRatio, nearPlane,
                                               farPlane);
  // Only the capture camera is drawn: the main camera has nothing of its own to show.
  mainCamera->setClearMask(0);
  m_viewer->setSceneData(captureCamera);

  osg::ref_ptr<osg::Image> image = new osg::Image;
  image->allocateImage(width, height, 1, GL_RGBA, GL_UNSIGNED_BYTE, 1);
  osg::ref_ptr<PosterPrinter> printer = new PosterPrinter;
  printer->tileWidth = printer->posterWidth = static_cast<float>(width);
  printer->tileHeight = printer->posterHeight = static_cast<float>(height);
  printer->captureCamera = captureCamera;
  printer->posterImage = image;
  printer->settleFrames = 0;
  printer->beginCapture(mainCamera);

  // Each frame costs a full software rendering: none is drawn once the poster is complete.
  while (m_lastFrameCount < maxCaptureFrames) {
    m_viewer->advance();
    printer->advanceFrame(m_viewer->getFrameStamp()->getFrameNumber());
    if (printer->done())
      break;
    m_viewer->renderingTraversals();
    ++m_lastFrameCount;
  }
  captureCamera->detach(osg::Camera::COLOR_BUFFER);
  captureCamera->setRenderingCache(nullptr);
  m_viewer->setSceneData(nullptr);
  if (!printer->done())
    return {};
  return geometry::imageToQImage(image.get());
}
