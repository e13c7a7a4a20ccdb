/*
 * Cuts an outline into a shape's surface by projection and extrudes the enclosed patch downwards
 * into a solid.
 */
#include "geometry/occt/makeWirePrism.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepProj_Projection.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

namespace geometry {

TopoDS_Shape makeWirePrism(const TopoDS_Shape& shape, const TopoDS_Shape& wire, double height)
{
  BRepProj_Projection projection(wire, shape, gp_Dir(0.0, 0.0, -1.0));
  if (!projection.IsDone())
    return TopoDS_Shape();
  int wireCount = 0;
  TopoDS_Wire projected;
  for (projection.Init(); projection.More(); projection.Next()) {
    projected = projection.Current();
    ++wireCount;
  }
  // An outline that lands on two sheets of the shape gives two wires, and nothing here tells which
  // is wanted.
  if (wireCount != 1)
    return TopoDS_Shape();

  // The projected wire follows the shape and is rarely flat, so curved faces must be allowed.
  const bool onlyPlane = false;
  BRepBuilderAPI_MakeFace face(projected, onlyPlane);
  if (!face.IsDone() || face.Face().IsNull())
    return TopoDS_Shape();
  const bool copy = true;
  const bool canonize = true;
  BRepPrimAPI_MakePrism prism(face.Face(), gp_Vec(0.0, 0.0, -height), copy, canonize);
  return prism.Shape();
}

} // namespace geometry
