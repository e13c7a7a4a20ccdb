/*
 * Finds where on a tooth's surface something is to sit and builds the matrix that puts it there.
 * The tooth's frame gives the ray's direction, the intersection visitor finds the hit, and the hit
 * point with the frame makes the placement.
 */
#include "geometry/toothFacePlacement.h"

#include "geometry/toothFrame.h"
#include "geometry/toothNameLayout.h"

#include <osg/MatrixTransform>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include <cmath>

namespace geometry {
namespace {

constexpr double rayLengthPerRadius = 2.0;
constexpr auto jawLetterIndex = static_cast<std::size_t>(toothJawIndex);

} // namespace

osg::Matrixd toothFacePlacement(osg::MatrixTransform* tooth, bool inToothCoordinates,
                                bool turnUpper, bool* hit)
{
  if (hit)
    *hit = false;
  if (!tooth)
    return osg::Matrixd::identity();

  const osg::Matrixd& matrix = tooth->getMatrix();
  const osg::Matrixd rotation = osg::Matrixd::rotate(matrix.getRotate());
  const osg::Matrixd frame = toothFrame(tooth);

  osg::Vec3d hitPoint;
  if (tooth->getNumChildren() > 0) {
    const osg::Vec3f centre = tooth->getChild(0)->getBound().center() * matrix;
    // Row 2 of the frame is its Z axis in the scanned position; the rotation turns it to where the
    // tooth stands now.
    osg::Vec3d direction =
      osg::Matrixd::transform3x3(osg::Vec3d(frame(2, 0), frame(2, 1), frame(2, 2)), rotation);
    if (direction.length() > 0.0)
      direction.normalize();
    const double reach = rayLengthPerRadius * tooth->getBound().radius();

    auto intersector = osg::ref_ptr<osgUtil::LineSegmentIntersector>(
      new osgUtil::LineSegmentIntersector(centre, centre + direction * reach));
    osgUtil::IntersectionVisitor visitor(intersector.get());
    // The visitor applies the tooth's own matrix on the way down, so the segment and the hit are
    // both in the parent's coordinates.
    tooth->accept(visitor);
    if (intersector->containsIntersections()) {
      hitPoint = intersector->getFirstIntersection().getWorldIntersectPoint();
      if (hit)
        *hit = true;
    }
  }

  // The trailing inverse cancels the tooth's matrix, which a child of the tooth gets applied again
  // when drawn.
  osg::Matrixd placement =
    inToothCoordinates
      ? frame * rotation * osg::Matrixd::translate(hitPoint) * osg::Matrixd::inverse(matrix)
      : frame * osg::Matrixd::translate(hitPoint);
  const std::string& name = tooth->getName();
  // Multiplying on the left makes the half turn act before the frame, so the hit point stays put.
  if (turnUpper && name.size() > jawLetterIndex && name[jawLetterIndex] == 'U')
    placement = osg::Matrixd::rotate(M_PI, 0.0, 0.0, 1.0) * placement;
  return placement;
}

} // namespace geometry
