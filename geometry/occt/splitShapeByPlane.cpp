/*
 * Intersects the shape with the plane, hands each section edge to the splitter together with the
 * face it lies on, and gathers the resulting left faces into one compound.
 */
#include "geometry/occt/splitShapeByPlane.h"

#include <BRepAlgoAPI_Section.hxx>
#include <BRepFeat_SplitShape.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>

namespace geometry {

TopoDS_Shape splitShapeByPlane(const TopoDS_Shape& shape, float a, float b, float c, float d)
{
  const gp_Pln plane(a, b, c, d);
  const bool performNow = false;
  BRepAlgoAPI_Section section(shape, plane, performNow);
  // The splitter works with each edge's curve in the parameter space of its face, so these options
  // are set before Build computes the section.
  section.ComputePCurveOn1(Standard_True);
  section.Approximation(Standard_True);
  section.Build();

  BRepFeat_SplitShape split(shape);
  for (TopExp_Explorer edges(section.Shape(), TopAbs_EDGE); edges.More(); edges.Next()) {
    TopoDS_Shape face;
    if (section.HasAncestorFaceOn1(edges.Current(), face))
      split.Add(TopoDS::Edge(edges.Current()), TopoDS::Face(face));
  }
  split.Build();

  TopoDS_Compound leftFaces;
  BRep_Builder builder;
  builder.MakeCompound(leftFaces);
  // Add returns false for a face already in the map, so a repeat in the list is skipped.
  TopTools_MapOfShape added;
  for (const TopoDS_Shape& face : split.Left()) {
    if (added.Add(face))
      builder.Add(leftFaces, face);
  }
  return leftFaces;
}

} // namespace geometry
