/*
 * Drapes a rectangle over a scene node and makes a face of it. Each side is sampled in the
 * rectangle's own plane, projected onto the node, and kept as one boundary row; the four rows span
 * a surface, which becomes the face. A failure at any of these steps that is reported by a null or
 * unfinished result ends in the null shape.
 */
#include "geometry/occt/makeFaceFromBoundaries.h"

#include "geometry/occt/makeSurfaceFromBoundaries.h"
#include "geometry/projectPointsOntoNode.h"
#include "geometry/sampleSegmentByStep.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <Geom_Surface.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

namespace geometry {
namespace {

constexpr double degenerateEdgeTolerance = 0.0;

} // namespace

TopoDS_Shape makeFaceFromBoundaries(const osg::Matrixd& placement, osg::Node* node,
                                    double halfWidth, double halfHeight, double zOffset,
                                    double spacing)
{
  // The first corner is repeated at the end so that `side + 1` is valid for the last side. With
  // half extents 2 and 1, side 0 runs from (2, 1) to (-2, 1) and side 3 from (2, -1) back to (2,
  // 1).
  const double corners[5][2] = { { halfWidth, halfHeight },
                                 { -halfWidth, halfHeight },
                                 { -halfWidth, -halfHeight },
                                 { halfWidth, -halfHeight },
                                 { halfWidth, halfHeight } };
  BoundaryList rows;
  for (int side = 0; side < 4; ++side) {
    const auto* from = corners[side];
    const auto* to = corners[side + 1];
    osg::ref_ptr<osg::Vec3dArray> projected = projectPointsOntoNode(
      node, placement, sampleSegmentByStep(from[0], from[1], 0.0, to[0], to[1], 0.0, spacing).get(),
      zOffset);
    if (!projected)
      return TopoDS_Shape();
    // The order matters: the filling takes the rows as consecutive sides of one loop.
    rows.push_back(projected);
  }

  // A side shorter than two spacings gives too few samples to span a surface; the kernel would
  // otherwise be handed a null surface.
  const opencascade::handle<Geom_Surface> surface = makeSurfaceFromBoundaries(rows);
  if (surface.IsNull())
    return TopoDS_Shape();
  BRepBuilderAPI_MakeFace face(surface, degenerateEdgeTolerance);
  if (!face.IsDone())
    return TopoDS_Shape();
  return face.Face();
}

TopoDS_Shape makeFaceFromBoundaries(osg::Node* node, const osg::Matrixd& placement,
                                    double halfWidth, double halfHeight, double zOffset,
                                    double spacing)
{
  return makeFaceFromBoundaries(placement, node, halfWidth, halfHeight, zOffset, spacing);
}

} // namespace geometry
