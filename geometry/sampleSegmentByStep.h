#pragma once

#include <osg/Array>
#include <osg/ref_ptr>

namespace geometry {

// Points from the start towards the end, `step` apart (mm): the start first, the end only when
// the length is a whole multiple of the step. Start equal to end, or a step that is not
// positive, gives the start alone.
osg::ref_ptr<osg::Vec3dArray> sampleSegmentByStep(double startX, double startY, double startZ,
                                                  double endX, double endY, double endZ,
                                                  double step);

} // namespace geometry
