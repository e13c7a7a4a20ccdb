#pragma once

class TopoDS_Shape;

namespace geometry {

// Radii `filletShapeEdges` tries, from 0.15 mm up in steps of 0.01 mm.
constexpr int filletRadiusCount = 11;

// Rounds the edges of a solid with the first radius from 0.15 to 0.25 mm (steps of 0.01) that
// the kernel can build. With `allEdges`, every edge is rounded; otherwise an edge whose chord
// (first to last point) is exactly parallel to z stays sharp, so an attachment keeps its sharp
// foot on the tooth. A null shape, or a solid that no radius can fillet, gives the null shape;
// kernel errors other than a failed fillet are thrown (Standard_Failure). Callable from
// any thread; calls run one at a time, as the kernel's blend function keeps its working values
// in statics shared by every fillet (`filletShapeEdgesInHelper` runs them side by side).
// `firstRadius` and `radiusCount` narrow the radii tried to that run (indices in the order
// above), so that the runs of one solid can be tried side by side in helpers.
TopoDS_Shape filletShapeEdges(const TopoDS_Shape& shape, bool allEdges, int firstRadius = 0,
                              int radiusCount = filletRadiusCount);

// The same with only the radius of `radiusIndex` (0 .. filletRadiusCount - 1, the order in which
// `filletShapeEdges` tries them): the null shape when that radius does not fit.
TopoDS_Shape filletShapeEdgesAtRadius(const TopoDS_Shape& shape, bool allEdges, int radiusIndex);

} // namespace geometry
