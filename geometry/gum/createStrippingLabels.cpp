/*
 * Creates one text label per stripping value and lets the shared update routine fill it, so that
 * new labels and later updates follow the same rules.
 */
#include "geometry/gum/createStrippingLabels.h"

#include "geometry/createTextLabel.h"
#include "geometry/updateStrippingLabel.h"

#include <osg/Geode>

namespace geometry {

osg::ref_ptr<osg::Group> createStrippingLabels(const std::vector<double>& values,
                                               const osg::Vec3dArray* points,
                                               std::vector<osg::ref_ptr<osgText::Text>>& labels)
{
  auto group = osg::ref_ptr<osg::Group>(new osg::Group);
  // A separate list keeps index i equal to the value's index even when the caller's list already
  // holds labels: with four there, value 0 is still created[0] here and ends up at labels[4].
  std::vector<osg::ref_ptr<osgText::Text>> created;
  for (std::size_t i = 0; i < values.size(); ++i) {
    osg::ref_ptr<osgText::Text> text = createTextLabel(osg::Vec3d(), QString(), false);
    text->setDataVariance(osg::Object::DYNAMIC);
    // The label must be in the list before the update, which is given only the list and the index
    // i.
    created.push_back(text);
    // A value without its second point stays hidden rather than reading past the points.
    updateStrippingLabel(static_cast<int>(i), points, created, values);
    auto geode = osg::ref_ptr<osg::Geode>(new osg::Geode);
    geode->addDrawable(text.get());
    group->addChild(geode.get());
  }
  labels.insert(labels.end(), created.begin(), created.end());
  return group;
}

} // namespace geometry
