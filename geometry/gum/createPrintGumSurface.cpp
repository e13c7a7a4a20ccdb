/*
 * Turns boundary rows into a displayable mesh in three stages: a surface through the rows, a
 * bounded face trimmed by planes, and a triangulated geode.
 */
#include "geometry/gum/createPrintGumSurface.h"

#include "geometry/occt/makeSurfaceFromBoundaries.h"
#include "geometry/occt/shapeToGeode.h"
#include "geometry/occt/splitShapeByPlane.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <Geom_Surface.hxx>
#include <TopoDS_Face.hxx>

namespace {

constexpr double faceToleranceMm = 1e-6;

} // namespace

namespace geometry {

osg::ref_ptr<osg::Geode> createPrintGumSurface(const BoundaryList& boundaries,
                                               const std::vector<osg::Vec4f>& cutPlanes,
                                               BoundaryCurveCache* cache)
{
  const opencascade::handle<Geom_Surface> surface = makeSurfaceFromBoundaries(boundaries, cache);
  // A face cannot be built on a null surface, so this check has to come before the face maker.
  if (surface.IsNull())
    return nullptr;
  TopoDS_Shape shape = BRepBuilderAPI_MakeFace(surface, faceToleranceMm).Face();
  // Each cut works on what the previous one left; an empty list keeps the whole face.
  for (const osg::Vec4f& plane : cutPlanes)
    shape = splitShapeByPlane(shape, plane.x(), plane.y(), plane.z(), plane.w());
  return shapeToGeode(shape, osg::Matrixd::identity());
}

} // namespace geometry
