/*
 * Keeps a tooth's keyframes in the order they are added and finds the pair around a sampled time
 * by binary search, which needs that order to be ascending.
 */
#include "output/print/RigidPoseChannel.h"

#include <osg/Quat>

#include <algorithm>

RigidPoseChannel::RigidPoseChannel(const osg::Vec3d& referencePoint)
  : m_referencePoint(referencePoint)
{}

void RigidPoseChannel::addKeyframe(int time, const osg::Matrixd& pose)
{
  m_keyframes.push_back({ time, pose });
}

osg::Matrixd RigidPoseChannel::sample(double time) const
{
  if (m_keyframes.empty())
    return osg::Matrixd::identity();
  if (time <= m_keyframes.front().time)
    return m_keyframes.front().pose;
  if (time >= m_keyframes.back().time)
    return m_keyframes.back().pose;
  const auto after =
    std::lower_bound(m_keyframes.begin(), m_keyframes.end(), time,
                     [](const Keyframe& key, double t) { return double(key.time) < t; });
  if (double(after->time) == time)
    return after->pose;
  // The checks above put time strictly after the first keyframe, so a predecessor exists, and its
  // time is below the found one's, so the divisor is not zero. Keys at 2 and 6 sampled at 3 give f
  // = 0.25.
  const Keyframe& before = *(after - 1);
  return interpolate(before, *after, (time - before.time) / double(after->time - before.time));
}

osg::Matrixd RigidPoseChannel::interpolate(const Keyframe& a, const Keyframe& b, double f) const
{
  osg::Quat rotation;
  rotation.slerp(f, a.pose.getRotate(), b.pose.getRotate());
  const osg::Vec3d from = m_referencePoint * a.pose;
  const osg::Vec3d to = m_referencePoint * b.pose;
  const osg::Vec3d target = from * (1.0 - f) + to * f;
  osg::Matrixd pose = osg::Matrixd::rotate(rotation);
  // The pose is still a pure rotation here, so the difference is the shift that carries the turned
  // reference point onto target.
  pose.setTrans(target - m_referencePoint * pose);
  return pose;
}
