/*
 * Samples a curve interpolated through arch points, and measures sampled points as a chain of
 * straight segments.
 */
#include "design/sampleArchCurve.h"

#include "geometry/occt/makeBSplineCurve.h"
#include "geometry/occt/runGuarded.h"
#include "geometry/occt/sampleCurve.h"

#include <Geom_BSplineCurve.hxx>

namespace design {

osg::ref_ptr<osg::Vec3Array> sampleArchCurve(const osg::Vec3dArray* points, int count)
{
  osg::ref_ptr<osg::Vec3Array> samples;
  geometry::runGuarded(QStringLiteral("Arch curve interpolation"), [&] {
    // The second argument counts steps, one fewer than the samples: a count of 5 passes 4, while 0
    // and 1 both pass 0.
    samples = geometry::sampleCurve(geometry::makeBSplineCurve(points), count >= 2 ? count - 1 : 0);
  });
  // `samples` is still null when the guarded work failed before assigning it; the caller gets an
  // empty array instead.
  return samples ? samples : osg::ref_ptr<osg::Vec3Array>(new osg::Vec3Array);
}

double polylineLength(const osg::Vec3Array* samples)
{
  double length = 0.0;
  if (!samples)
    return length;
  for (std::size_t i = 1; i < samples->size(); ++i)
    length += (osg::Vec3d((*samples)[i]) - osg::Vec3d((*samples)[i - 1])).length();
  return length;
}

} // namespace design
