/*
 * Unrolls each mesh face into separate triangles, wraps the flat vertex list in a single geometry
 * and lets OSG compute the normals. Corners are stored in single precision even though the matrix
 * is double, and no vertices are shared between triangles.
 */
#include "geometry/cgal/polyMeshToGeode.h"

#include <osg/Geometry>
#include <osgUtil/SmoothingVisitor>

#include <vector>

namespace geometry {

osg::ref_ptr<osg::Geode> polyMeshToGeode(const PolyMesh& mesh, const osg::Matrixd& matrix)
{
  auto vertices = osg::ref_ptr<osg::Vec3Array>(new osg::Vec3Array);
  // Exact for a pure triangle mesh; larger faces make the array grow past it.
  vertices->reserve(mesh.n_faces() * 3);
  std::vector<osg::Vec3f> corners;
  for (const PolyMesh::FaceHandle face : mesh.faces()) {
    corners.clear();
    const PolyMesh::HalfedgeHandle first = mesh.halfedge_handle(face);
    PolyMesh::HalfedgeHandle h = first;
    do {
      const PolyMesh::Point& p = mesh.point(mesh.to_vertex_handle(h));
      corners.push_back(osg::Vec3f(p[0], p[1], p[2]) * matrix);
      h = mesh.next_halfedge_handle(h);
    } while (h != first);
    // Four corners give the triangles 0,1,2 and 0,2,3; fewer than three corners give none.
    for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
      vertices->push_back(corners[0]);
      vertices->push_back(corners[k]);
      vertices->push_back(corners[k + 1]);
    }
  }

  auto geometry = osg::ref_ptr<osg::Geometry>(new osg::Geometry);
  geometry->setVertexArray(vertices.get());
  geometry->addPrimitiveSet(
    new osg::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices->size())));
  auto geode = osg::ref_ptr<osg::Geode>(new osg::Geode);
  geode->addDrawable(geometry.get());
  // Smoothing comes last because it reads both the vertex array and the primitive set.
  osgUtil::SmoothingVisitor smoothing;
  geode->accept(smoothing);
  return geode;
}

} // namespace geometry
