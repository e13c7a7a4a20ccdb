/*
 * Filters a tooth list by the jaw letter in each name and groups the labels of the teeth that
 * match.
 */
#include "geometry/gum/createToothNumberLabels.h"

#include "geometry/gum/createToothNumberLabel.h"
#include "geometry/toothNameLayout.h"

namespace geometry {

osg::ref_ptr<osg::Group> createToothNumberLabels(const MatrixTransformList& teeth, bool upper)
{
  auto group = osg::ref_ptr<osg::Group>(new osg::Group);
  const char jaw = upper ? 'U' : 'L';
  constexpr auto jawIndex = static_cast<std::size_t>(toothJawIndex);
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth) {
    // The null and length checks must precede the character access. A matching tooth without a
    // usable number still adds a childless transform.
    if (tooth && tooth->getName().size() > jawIndex && tooth->getName()[jawIndex] == jaw)
      group->addChild(createToothNumberLabel(tooth.get()).get());
  }
  return group;
}

} // namespace geometry
