#include "geometry/occt/makePolygonWire.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Tool.hxx>
#include <Precision.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include <vector>

namespace geometry {
namespace {

constexpr std::size_t minimumCorners = 3;

// Points closer than the kernel's confusion distance cannot carry an edge between them; they
// count as one corner, like exactly equal ones.
bool samePoint(const osg::Vec3d& a, const osg::Vec3d& b)
{
  return (a - b).length() <= Precision::Confusion();
}

} // namespace

TopoDS_Shape makePolygonWire(const osg::Vec3dArray& points)
{
  std::vector<osg::Vec3d> corners;
  for (const osg::Vec3d& p : points) {
    if (corners.empty() || !samePoint(corners.back(), p))
      corners.push_back(p);
  }
  while (corners.size() > 1 && samePoint(corners.back(), corners.front()))
    corners.pop_back();
  if (corners.size() < minimumCorners)
    return TopoDS_Shape();

  // Consecutive edges share their vertex objects, so the wire is connected and closed by
  // construction rather than by a tolerance search.
  std::vector<TopoDS_Vertex> vertices;
  for (const osg::Vec3d& c : corners)
    vertices.push_back(BRepBuilderAPI_MakeVertex(gp_Pnt(c.x(), c.y(), c.z())).Vertex());
  BRepBuilderAPI_MakeWire wire;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    BRepBuilderAPI_MakeEdge edge(vertices[i], vertices[(i + 1) % vertices.size()]);
    if (!edge.IsDone())
      return TopoDS_Shape();
    wire.Add(edge.Edge());
    if (!wire.IsDone())
      return TopoDS_Shape();
  }
  if (!BRep_Tool::IsClosed(wire.Wire()))
    return TopoDS_Shape();
  return wire.Wire();
}

} // namespace geometry
