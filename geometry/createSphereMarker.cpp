/*
 * Wraps a sphere shape in a geode and passes the geode's state set to setColorMaterial, so the
 * colour set on the drawable can work under lighting.
 */
#include "geometry/createSphereMarker.h"

#include "geometry/materials.h"

#include <osg/ShapeDrawable>

namespace geometry {

osg::ref_ptr<osg::Geode> createSphereMarker(const osg::Vec3d& centre, const osg::Vec4d& colour,
                                            double radius)
{
  osg::ref_ptr<osg::TessellationHints> hints = new osg::TessellationHints;
  // A ratio below 1 gives a coarser sphere with fewer triangles.
  hints->setDetailRatio(0.5f);
  osg::ref_ptr<osg::ShapeDrawable> sphere =
    new osg::ShapeDrawable(new osg::Sphere(centre, static_cast<float>(radius)), hints);
  sphere->setColor(colour);

  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(sphere);
  setColorMaterial(geode->getOrCreateStateSet());
  return geode;
}

} // namespace geometry
