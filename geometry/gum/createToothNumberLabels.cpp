#include "geometry/gum/createToothNumberLabels.h"

#include "geometry/gum/createToothNumberLabel.h"

namespace geometry {

osg::ref_ptr<osg::Group> createToothNumberLabels(const MatrixTransformList& teeth, bool upper)
{
  auto group = osg::ref_ptr<osg::Group>(new osg::Group);
  const char jaw = upper ? 'U' : 'L';
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth) {
    if (tooth && tooth->getName().size() > 6 && tooth->getName()[6] == jaw)
      group->addChild(createToothNumberLabel(tooth.get()).get());
  }
  return group;
}

} // namespace geometry
