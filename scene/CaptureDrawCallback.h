#pragma once

#include <osg/Camera>
#include <osg/Image>
#include <osg/ref_ptr>

// A final draw callback that copies each frame the camera draws into an image: RGBA, 8 bits per
// channel, the size of the graphics context, bottom row first (as OpenGL reads it back).
class CaptureDrawCallback : public osg::Camera::DrawCallback
{
public:
  explicit CaptureDrawCallback(osg::Image* image);

  void operator()(osg::RenderInfo& renderInfo) const override;

  osg::Image* image() const { return m_image.get(); }

private:
  osg::ref_ptr<osg::Image> m_image;
};
