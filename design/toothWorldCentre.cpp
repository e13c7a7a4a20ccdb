#include "design/toothWorldCentre.h"

#include <osg/MatrixTransform>

namespace design {

osg::Vec3d toothWorldCentre(const osg::MatrixTransform& tooth)
{
  osg::Vec3d centre;
  if (tooth.getNumChildren() > 0)
    centre = tooth.getChild(0)->getBound().center();
  // osg's point-times-matrix performs the divide by the fourth component.
  return centre * tooth.getMatrix();
}

} // namespace design
