/*
 * With row vectors the leftmost factor acts first; a rotation about any centre counts as identity
 * when it turns nothing.
 */
#include "ToothPerturbation.h"

namespace dentition {

osg::Matrixd ToothPerturbation::matrix() const
{
  return osg::Matrixd::translate(-centre) * osg::Matrixd::rotate(rotation) *
         osg::Matrixd::translate(centre) * osg::Matrixd::translate(translation);
}

bool ToothPerturbation::isIdentity() const
{
  return rotation.zeroRotation() && translation == osg::Vec3d();
}

} // namespace dentition
