/*
 * Chains the three nodes that keep handles undistorted and constant in screen size.
 */
#include "scene/draggerFrame.h"

#include "scene/draggerColours.h"

#include <osg/AutoTransform>
#include <osgManipulator/AntiSquish>

namespace scene {

osg::ref_ptr<osg::MatrixTransform> createDraggerFrame(osg::Group* owner)
{
  auto scale = osg::ref_ptr<osg::MatrixTransform>(
    new osg::MatrixTransform(osg::Matrix::scale(handleScalePx, handleScalePx, handleScalePx)));
  auto autoTransform = osg::ref_ptr<osg::AutoTransform>(new osg::AutoTransform);
  autoTransform->setAutoScaleToScreen(true);
  autoTransform->addChild(scale.get());
  auto antiSquish = osg::ref_ptr<osgManipulator::AntiSquish>(new osgManipulator::AntiSquish);
  antiSquish->addChild(autoTransform.get());
  // Without an owner nothing holds the two outer nodes after the return, so the caller gets a
  // scale transform with no parent.
  if (owner)
    owner->addChild(antiSquish.get());
  return scale;
}

} // namespace scene
