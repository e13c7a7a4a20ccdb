#include "geometry/occt/makeEllipseWire.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>
#include <gp_Elips.hxx>

namespace geometry {

TopoDS_Shape makeEllipseWire(double height, double majorRadius, double minorRadius)
{
  // Written so that NaN fails too; the kernel would throw on a minor axis above the major one.
  if (!(minorRadius > 0.0 && minorRadius <= majorRadius))
    return TopoDS_Shape();
  const gp_Ax2 axes(gp_Pnt(0.0, 0.0, height), gp_Dir(0.0, 0.0, 1.0), gp_Dir(1.0, 0.0, 0.0));
  BRepBuilderAPI_MakeEdge edge(gp_Elips(axes, majorRadius, minorRadius));
  if (!edge.IsDone())
    return TopoDS_Shape();
  BRepBuilderAPI_MakeWire wire(edge.Edge());
  if (!wire.IsDone())
    return TopoDS_Shape();
  return wire.Wire();
}

} // namespace geometry
