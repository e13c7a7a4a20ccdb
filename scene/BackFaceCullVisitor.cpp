/*
 * Culls each drawable as the library does, but puts a back-face culling state set around those the
 * shared surface set contains. That state set is built once and reused.
 */
#include "scene/BackFaceCullVisitor.h"

#include "scene/ClosedSurfaces.h"

#include <osg/CullFace>

#include <utility>

BackFaceCullVisitor::BackFaceCullVisitor(const osgUtil::CullVisitor& replaced,
                                         std::shared_ptr<const ClosedSurfaces> surfaces)
  : osgUtil::CullVisitor(replaced)
  , m_surfaces(std::move(surfaces))
  , m_backFacesCulled(new osg::StateSet)
{
  m_backFacesCulled->setAttributeAndModes(new osg::CullFace(osg::CullFace::BACK),
                                          osg::StateAttribute::ON);
}

void BackFaceCullVisitor::apply(osg::Drawable& drawable)
{
  if (!m_surfaces || !m_surfaces->contains(drawable)) {
    osgUtil::CullVisitor::apply(drawable);
    return;
  }
  // Push and pop must stay paired, or the culling would carry over to drawables visited later.
  pushStateSet(m_backFacesCulled.get());
  osgUtil::CullVisitor::apply(drawable);
  popStateSet();
}
