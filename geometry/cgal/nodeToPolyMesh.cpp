#include "geometry/cgal/nodeToPolyMesh.h"

#include "geometry/FindNodeVisitor.h"

#include <osg/Geometry>
#include <osg/TriangleFunctor>

#include <array>
#include <cmath>
#include <map>

namespace geometry {
namespace {

// Triangle collector for osg::TriangleFunctor: appends the three corners of every triangle,
// moved by the matrix, so the array is a triangle soup.
struct GetVertex
{
  void operator()(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c)
  {
    m_vertices->push_back(a * m_matrix);
    m_vertices->push_back(b * m_matrix);
    m_vertices->push_back(c * m_matrix);
  }

  osg::Matrixd m_matrix;
  osg::ref_ptr<osg::Vec3Array> m_vertices = new osg::Vec3Array;
};

using Position = std::array<float, 3>;

bool isFinite(const osg::Vec3f& v)
{
  return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

void appendGeometry(osg::Geometry& geometry, const osg::Matrixd& matrix, PolyMesh& mesh)
{
  osg::TriangleFunctor<GetVertex> collector;
  collector.m_matrix = matrix;
  geometry.accept(collector);
  const osg::Vec3Array& soup = *collector.m_vertices;

  // Ordered by position: O(n log n) for the whole geometry, and only finite positions enter,
  // which keeps the ordering strict.
  std::map<Position, PolyMesh::VertexHandle> vertexAt;
  const auto vertexFor = [&](const osg::Vec3f& p) {
    const Position key{ p.x(), p.y(), p.z() };
    auto found = vertexAt.find(key);
    if (found == vertexAt.end())
      found = vertexAt.emplace(key, mesh.add_vertex(PolyMesh::Point(p.x(), p.y(), p.z()))).first;
    return found->second;
  };

  for (std::size_t i = 0; i + 2 < soup.size(); i += 3) {
    if (!isFinite(soup[i]) || !isFinite(soup[i + 1]) || !isFinite(soup[i + 2]))
      continue;
    const PolyMesh::VertexHandle a = vertexFor(soup[i]);
    const PolyMesh::VertexHandle b = vertexFor(soup[i + 1]);
    const PolyMesh::VertexHandle c = vertexFor(soup[i + 2]);
    if (a != b && b != c && a != c)
      mesh.add_face(a, b, c);
  }
}

} // namespace

PolyMesh nodeToPolyMesh(osg::Node* node, const osg::Matrixd& matrix)
{
  PolyMesh mesh;
  appendNodeToPolyMesh(mesh, node, matrix);
  return mesh;
}

void appendNodeToPolyMesh(PolyMesh& mesh, osg::Node* node, const osg::Matrixd& matrix)
{
  if (!node)
    return;
  FindNodeVisitor finder("Geometry");
  // Hidden parts belong to the model too.
  finder.setNodeMaskOverride(~0u);
  node->accept(finder);
  for (const osg::ref_ptr<osg::Geometry>& geometry : finder.foundGeometries())
    appendGeometry(*geometry, matrix, mesh);
}

} // namespace geometry
