#include "geometry/toothWorldFrame.h"

#include "geometry/toothFrame.h"

#include <osg/MatrixTransform>
#include <osg/Matrixf>

namespace geometry {

osg::Matrixd toothWorldFrame(const osg::MatrixTransform* tooth)
{
  osg::Matrixd frame = toothFrame(tooth);
  if (!tooth || tooth->getNumChildren() == 0)
    return frame;
  // getBound() computes the bound when it is not yet valid.
  const osg::Vec3d centre = tooth->getChild(0)->getBound().center();
  const osg::Vec3d moved = centre * tooth->getMatrix();
  frame.setTrans(moved);
  return osg::Matrixd(osg::Matrixf(frame));
}

} // namespace geometry
