#pragma once

#include <osg/Camera>
#include <osg/Matrixd>
#include <osg/ref_ptr>

#include <QImage>

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;

namespace osgViewer {
class GraphicsWindowEmbedded;
class Viewer;
} // namespace osgViewer

// Renders pictures of scenes that are never shown: an OpenGL context of its own on an
// off-screen surface (never the 3D view's), made current for each capture and released after
// it, with a single-threaded viewer whose main camera gives the capture camera its view.
// One per report, on the GUI thread.
class OffScreenRender
{
public:
  OffScreenRender();
  ~OffScreenRender();
  OffScreenRender(const OffScreenRender&) = delete;
  OffScreenRender& operator=(const OffScreenRender&) = delete;

  // False when no OpenGL context could be made; every capture then gives a null picture.
  bool isValid() const;

  // What `captureCamera` (made by `createViewCamera`, holding the models) sees from `view` (the
  // inverse of the eye's world matrix) through a 30° perspective, as a `width` × `height`
  // picture with the top row first. Pixels no model covers are exactly (255, 255, 255, 0).
  // A null picture when the capture did not finish.
  QImage capture(osg::Camera* captureCamera, const osg::Matrixd& view, int width, int height);

  // The number of frames the last capture rendered.
  int lastFrameCount() const { return m_lastFrameCount; }

  // A render-to-texture camera for a `width` × `height` capture: clears to transparent white,
  // absolute reference frame, rendered before its parent into a frame-buffer object.
  static osg::ref_ptr<osg::Camera> createViewCamera(int width, int height);

private:
  std::unique_ptr<QOffscreenSurface> m_surface;
  std::unique_ptr<QOpenGLContext> m_context;
  osg::ref_ptr<osgViewer::GraphicsWindowEmbedded> m_window;
  osg::ref_ptr<osgViewer::Viewer> m_viewer;
  int m_lastFrameCount = 0;
};
