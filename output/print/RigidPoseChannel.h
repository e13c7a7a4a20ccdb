#pragma once

#include <osg/Matrixd>
#include <osg/Vec3d>

#include <vector>

// The pose of one tooth over the printed steps, from keyframes at integer steps. Between two
// keyframes the tooth turns by spherical interpolation of the two rotations while its reference
// point moves along the straight line between its two positions, so an in-between pose is a
// rigid motion of the tooth (an element-wise mean of two rotation matrices would shrink it).
class RigidPoseChannel
{
public:
  // `referencePoint` is a point of the tooth in its unmoved frame, usually its centre.
  explicit RigidPoseChannel(const osg::Vec3d& referencePoint);

  // Keyframes come in ascending time; several may share a time.
  void addKeyframe(int time, const osg::Matrixd& pose);

  // The pose at `time`: the first keyframe's at or before its time, the last keyframe's at or
  // after its time, the first of the keyframes at exactly `time` when there are such, otherwise
  // the interpolation between the last keyframe before and the first after it. Identity
  // without keyframes.
  osg::Matrixd sample(double time) const;

private:
  struct Keyframe
  {
    int time;
    osg::Matrixd pose;
  };
  osg::Matrixd interpolate(const Keyframe& a, const Keyframe& b, double f) const;

  osg::Vec3d m_referencePoint;
  std::vector<Keyframe> m_keyframes;
};
