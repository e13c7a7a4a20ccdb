/*
 * Reads the drawn frame back into the held image, sized by the traits of the current graphics
 * context; without a context, traits or a positive size the image stays as it was.
 */
#include "scene/CaptureDrawCallback.h"

#include <osg/GraphicsContext>
#include <osg/RenderInfo>
#include <osg/State>

CaptureDrawCallback::CaptureDrawCallback(osg::Image* image)
  : m_image(image)
{}

void CaptureDrawCallback::operator()(osg::RenderInfo& renderInfo) const
{
  const osg::GraphicsContext* context = renderInfo.getState()->getGraphicsContext();
  if (!context || !context->getTraits())
    return;
  const int width = context->getTraits()->width;
  const int height = context->getTraits()->height;
  if (width <= 0 || height <= 0)
    return;
  constexpr int packing = 1;
  m_image->readPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, packing);
}
