/*
 * Picks the orientation for a dragger, checking the descriptions before the tooth's frame is
 * computed and the frame before it is used.
 */
#include "scene/draggerOrientation.h"

#include "geometry/toothFrame.h"

#include <osg/MatrixTransform>

#include <cmath>

namespace scene {

namespace {

constexpr unsigned int framePointCount = 3;
constexpr double degenerateDeterminant = 1e-6;
const char* const unsetFrameText = "0.000000";

bool hasFrameDescriptions(const osg::MatrixTransform& tooth)
{
  // Needs at least four descriptions, although only the first three are examined.
  if (tooth.getNumDescriptions() <= framePointCount)
    return false;
  for (unsigned int i = 0; i < framePointCount; ++i) {
    if (tooth.getDescription(i) == unsetFrameText)
      return false;
  }
  return true;
}

double determinant3(const osg::Matrixd& m)
{
  return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
         m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
         m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

} // namespace

osg::Matrixd draggerOrientation(const osg::MatrixTransform* tooth, const osg::Matrixd& rotation)
{
  if (!tooth || !hasFrameDescriptions(*tooth))
    return rotation;
  const osg::Matrixd frame = geometry::toothFrame(tooth);
  // The absolute value lets a mirrored frame pass, whose determinant is negative.
  if (std::abs(determinant3(frame)) < degenerateDeterminant)
    return rotation;
  // Row vectors apply the left factor first: the frame, then the rotation.
  return frame * rotation;
}

} // namespace scene
