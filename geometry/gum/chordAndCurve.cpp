/*
 * Builds a straight three-point row from a curve's ends and appends it, followed by the curve.
 */
#include "geometry/gum/chordAndCurve.h"

namespace geometry {

void chordAndCurve(BoundaryList& boundaries, const osg::ref_ptr<osg::Vec3dArray>& curve)
{
  if (!curve || curve->empty())
    return;
  const osg::Vec3d& first = curve->front();
  const osg::Vec3d& last = curve->back();
  auto chord = osg::ref_ptr<osg::Vec3dArray>(new osg::Vec3dArray);
  chord->push_back(first);
  // Ends at x = 0 and x = 10 give a middle point at x = 5, wherever the curve itself bulges.
  chord->push_back((first + last) * 0.5);
  chord->push_back(last);
  boundaries.push_back(chord);
  // Only the reference is stored, so later edits to the curve also show in the boundaries.
  boundaries.push_back(curve);
}

} // namespace geometry
