#pragma once

#include <osg/StateSet>
#include <osgUtil/CullVisitor>

#include <memory>

class ClosedSurfaces;

// The view's cull traversal: as the library's, but the closed surfaces it is given are drawn
// with their back faces culled.
class BackFaceCullVisitor : public osgUtil::CullVisitor
{
public:
  // Takes over the settings of the traversal it replaces.
  BackFaceCullVisitor(const osgUtil::CullVisitor& replaced,
                      std::shared_ptr<const ClosedSurfaces> surfaces);

  osgUtil::CullVisitor* clone() const override { return new BackFaceCullVisitor(*this); }

  using osgUtil::CullVisitor::apply;
  void apply(osg::Drawable& drawable) override;

private:
  std::shared_ptr<const ClosedSurfaces> m_surfaces;
  osg::ref_ptr<osg::StateSet> m_backFacesCulled;
};
