#include "geometry/occt/shapeToGeode.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <osg/Geometry>
#include <osgUtil/SmoothingVisitor>

#include <iterator>
#include <utility>

namespace geometry {
namespace {

constexpr double linearDeflectionMm = 0.1;
constexpr double angularDeflectionRad = 0.5;

} // namespace

osg::ref_ptr<osg::Geode> shapeToGeode(const TopoDS_Shape& shape, const osg::Matrixd& matrix)
{
  auto geode = osg::ref_ptr<osg::Geode>(new osg::Geode);
  if (shape.IsNull())
    return geode;
  const bool relative = false;
  const bool inParallel = false;
  BRepMesh_IncrementalMesh mesher(shape, linearDeflectionMm, relative, angularDeflectionRad,
                                  inParallel);

  for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
    TopLoc_Location location;
    const opencascade::handle<Poly_Triangulation> triangulation =
      BRep_Tool::Triangulation(TopoDS::Face(faces.Current()), location);
    if (triangulation.IsNull())
      continue;
    // Shapes built in place have an identity location; a moved copy shares the triangulation
    // of its original, which only the location puts in the right place.
    const gp_Trsf placement = location.Transformation();
    // A reversed face bounds its solid on the other side of its surface: its triangles turn
    // round, so every face of a solid faces out of it.
    const bool reversed = faces.Current().Orientation() == TopAbs_REVERSED;

    auto vertices = osg::ref_ptr<osg::Vec3Array>(new osg::Vec3Array);
    vertices->reserve(static_cast<std::size_t>(triangulation->NbTriangles()) * 3);
    for (int t = 1; t <= triangulation->NbTriangles(); ++t) {
      int nodes[3];
      triangulation->Triangle(t).Get(nodes[0], nodes[1], nodes[2]);
      if (reversed)
        std::swap(nodes[1], nodes[2]);
      osg::Vec3f corners[3];
      for (int k = 0; k < 3; ++k) {
        const gp_Pnt p = triangulation->Node(nodes[k]).Transformed(placement);
        corners[k] = osg::Vec3f(p.X(), p.Y(), p.Z()) * matrix;
      }
      // Where a surface pinches to a point (a rounded corner does) the mesher leaves triangles
      // with two corners at one place; they cover nothing, yet would cross their one real edge
      // both ways and leave the body's surface open there.
      if (corners[0] == corners[1] || corners[1] == corners[2] || corners[2] == corners[0])
        continue;
      vertices->insert(vertices->end(), std::begin(corners), std::end(corners));
    }
    auto geometry = osg::ref_ptr<osg::Geometry>(new osg::Geometry);
    geometry->setVertexArray(vertices.get());
    geometry->addPrimitiveSet(
      new osg::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices->size())));
    osgUtil::SmoothingVisitor::smooth(*geometry);
    geode->addDrawable(geometry.get());
  }
  return geode;
}

} // namespace geometry
