#pragma once

#include <osg/Vec3f>

// One occlusal contact on a tooth or attachment: where the segment through the contact met
// this node's jaw (world coordinates, mm) and the signed distance between the jaws there
// (negative where they overlap).
struct ContactRecord
{
  osg::Vec3f point;
  double distance = 0.0;
};
