#include "geometry/occt/filletShapeEdges.h"

#include "geometry/acuteAngleDegrees.h"

#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Curve.hxx>
#include <StdFail_NotDone.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>

#include <mutex>

namespace geometry {
namespace {

constexpr double firstRadiusMm = 0.15;
constexpr double radiusStepMm = 0.01;

// A closed edge has a zero chord and so no angle (NaN): it is rounded, as an ellipse rim must be.
bool keepsSharpEdge(const TopoDS_Edge& edge)
{
  double first = 0.0;
  double last = 0.0;
  const opencascade::handle<Geom_Curve> curve = BRep_Tool::Curve(edge, first, last);
  // Degenerated edges carry no 3D curve and cannot be rounded.
  if (curve.IsNull())
    return true;
  const gp_Vec chord(curve->Value(last), curve->Value(first));
  return acuteAngleDegrees(chord.X(), chord.Y(), chord.Z(), 0.0, 0.0, 1.0) == 0.0;
}

} // namespace

TopoDS_Shape filletShapeEdges(const TopoDS_Shape& shape, bool allEdges, int firstRadius,
                              int radiusCount)
{
  for (int k = firstRadius; k < firstRadius + radiusCount; ++k) {
    TopoDS_Shape rounded = filletShapeEdgesAtRadius(shape, allEdges, k);
    if (!rounded.IsNull())
      return rounded;
  }
  return TopoDS_Shape();
}

TopoDS_Shape filletShapeEdgesAtRadius(const TopoDS_Shape& shape, bool allEdges, int radiusIndex)
{
  if (shape.IsNull() || radiusIndex < 0 || radiusIndex >= filletRadiusCount)
    return TopoDS_Shape();
  // The kernel's constant-radius blend function keeps its working vectors in function-level
  // statics, so two fillets at once, even on unrelated solids, overwrite each other's values
  // and crash.
  static std::mutex oneAtATime;
  const std::lock_guard<std::mutex> lock(oneAtATime);
  const double radius = firstRadiusMm + radiusStepMm * radiusIndex;
  BRepFilletAPI_MakeFillet fillet(shape, ChFi3d_Rational);
  for (TopExp_Explorer edges(shape, TopAbs_EDGE); edges.More(); edges.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
    if (allEdges || !keepsSharpEdge(edge))
      fillet.Add(radius, edge);
  }
  try {
    fillet.Build();
    // Asking a failed fillet for its shape builds it all over again before it throws.
    if (!fillet.IsDone())
      return TopoDS_Shape();
    return fillet.Shape();
  } catch (const StdFail_NotDone&) {
    // This radius does not fit the solid.
    return TopoDS_Shape();
  }
}

} // namespace geometry
