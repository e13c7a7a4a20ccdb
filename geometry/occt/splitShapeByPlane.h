#pragma once

class TopoDS_Shape;

namespace geometry {

// Cuts the shape's faces along the plane a·x + b·y + c·z + d = 0 and returns a compound of the
// faces the kernel's split puts on the left side of the cut, each once. Which side is "left"
// follows the orientation of the faces and the section, not the plane's normal. A plane that
// misses the shape leaves an empty compound; a zero normal makes the kernel throw
// (Standard_ConstructionError).
TopoDS_Shape splitShapeByPlane(const TopoDS_Shape& shape, float a, float b, float c, float d);

} // namespace geometry
