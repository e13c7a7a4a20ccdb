#pragma once

#include <osg/Matrixd>
#include <osg/Quat>
#include <osg/Vec3d>

namespace dentition {

// The rigid move that took a tooth from its ideal place on the arch to its scanned place:
// a rotation about `centre` (world, mm), then a translation. The identity by default.
struct ToothPerturbation
{
  osg::Vec3d centre;
  osg::Quat rotation;
  osg::Vec3d translation;

  // The move as one row-vector matrix (p' = p * matrix()).
  osg::Matrixd matrix() const;
  bool isIdentity() const;
};

} // namespace dentition
