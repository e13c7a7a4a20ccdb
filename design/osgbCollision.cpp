#include "design/osgbCollision.h"

#include <osg/Geometry>
#include <osg/NodeVisitor>
#include <osg/Transform>
#include <osg/TriangleFunctor>

#include <algorithm>
#include <functional>
#include <utility>

namespace osgbCollision {
namespace {

struct TriangleCollector
{
  std::vector<osg::Vec3d>* triangles = nullptr;
  osg::Matrixd matrix;

  void operator()(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c)
  {
    triangles->push_back(osg::Vec3d(a) * matrix);
    triangles->push_back(osg::Vec3d(b) * matrix);
    triangles->push_back(osg::Vec3d(c) * matrix);
  }
};

// The transform of a visited node's path; the path starts at the node the search began with, whose
// own transform is left out.
osg::Matrixd matrixBelowStart(osg::NodePath path)
{
  if (!path.empty())
    path.erase(path.begin());
  return osg::computeLocalToWorld(path);
}

// Hands every geometry below the node the search begins with to `visit`, with its transform
// below that node.
class GeometryBelowStart : public osg::NodeVisitor
{
public:
  using Visit = std::function<void(osg::Geometry&, const osg::Matrixd&)>;

  explicit GeometryBelowStart(Visit visit)
    : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN)
    , m_visit(std::move(visit))
  {}

  void apply(osg::Geometry& geometry) override
  {
    m_visit(geometry, matrixBelowStart(getNodePath()));
  }

private:
  Visit m_visit;
};

void visitGeometries(osg::Node* node, GeometryBelowStart::Visit visit)
{
  if (!node)
    return;
  GeometryBelowStart visitor(std::move(visit));
  node->accept(visitor);
}

// Marks the vertices the triangles of one geometry use. Corners the functor hands over from
// outside the vertex array are kept as points.
struct CornerMarker
{
  const osg::Vec3* first = nullptr;
  std::vector<bool>* used = nullptr;
  std::vector<osg::Vec3>* outside = nullptr;

  void mark(const osg::Vec3& corner)
  {
    const std::size_t index = static_cast<std::size_t>(&corner - first);
    if (&corner >= first && index < used->size())
      (*used)[index] = true;
    else
      outside->push_back(corner);
  }
  void operator()(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c)
  {
    mark(a);
    mark(b);
    mark(c);
  }
};

// Appends the triangle corners of the geometry, placed by `matrix`, each vertex once instead of
// once per triangle that uses it.
void appendCorners(osg::Geometry& geometry, const osg::Matrixd& matrix,
                   std::vector<osg::Vec3d>& corners)
{
  const auto* vertices = dynamic_cast<const osg::Vec3Array*>(geometry.getVertexArray());
  std::vector<bool> used(vertices ? vertices->size() : 0, false);
  std::vector<osg::Vec3> outside;
  osg::TriangleFunctor<CornerMarker> marker;
  marker.first = vertices && !vertices->empty() ? &vertices->front() : nullptr;
  marker.used = &used;
  marker.outside = &outside;
  geometry.accept(marker);
  for (std::size_t i = 0; i < used.size(); ++i) {
    if (used[i])
      corners.push_back(osg::Vec3d((*vertices)[i]) * matrix);
  }
  for (const osg::Vec3& corner : outside)
    corners.push_back(osg::Vec3d(corner) * matrix);
}

} // namespace

std::vector<osg::Vec3d> trianglesOfNode(osg::Node* node)
{
  std::vector<osg::Vec3d> triangles;
  visitGeometries(node, [&triangles](osg::Geometry& geometry, const osg::Matrixd& matrix) {
    osg::TriangleFunctor<TriangleCollector> collector;
    collector.triangles = &triangles;
    collector.matrix = matrix;
    geometry.accept(collector);
  });
  return triangles;
}

std::unique_ptr<btTriangleMesh> triangleMeshFromNode(osg::Node* node)
{
  const std::vector<osg::Vec3d> triangles = trianglesOfNode(node);
  if (triangles.empty())
    return nullptr;
  auto mesh = std::make_unique<btTriangleMesh>(true, false);
  for (size_t i = 0; i + 2 < triangles.size(); i += 3)
    mesh->addTriangle(asBtVector3(triangles[i]), asBtVector3(triangles[i + 1]),
                      asBtVector3(triangles[i + 2]), false);
  return mesh;
}

std::unique_ptr<btConvexHullShape> convexHullFromNode(osg::Node* node)
{
  // Each corner is shared by about six triangles; the hull query runs over every point it holds.
  // Taking each vertex once before sorting leaves the same distinct points in the same order.
  std::vector<osg::Vec3d> corners;
  visitGeometries(node, [&corners](osg::Geometry& geometry, const osg::Matrixd& matrix) {
    appendCorners(geometry, matrix, corners);
  });
  std::sort(corners.begin(), corners.end());
  corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
  auto hull = std::make_unique<btConvexHullShape>();
  for (const osg::Vec3d& corner : corners)
    hull->addPoint(asBtVector3(corner), false);
  hull->recalcLocalAabb();
  return hull;
}

btTransform asBtTransform(const osg::Matrixd& matrix)
{
  btTransform transform;
  btScalar values[16];
  for (int i = 0; i < 16; ++i)
    values[i] = static_cast<btScalar>(matrix.ptr()[i]);
  transform.setFromOpenGLMatrix(values);
  return transform;
}

osg::Matrixd asOsgMatrix(const btTransform& transform)
{
  btScalar values[16];
  transform.getOpenGLMatrix(values);
  osg::Matrixd matrix;
  for (int i = 0; i < 16; ++i)
    matrix.ptr()[i] = values[i];
  return matrix;
}

btVector3 asBtVector3(const osg::Vec3d& v)
{
  return btVector3(static_cast<btScalar>(v.x()), static_cast<btScalar>(v.y()),
                   static_cast<btScalar>(v.z()));
}

osg::Vec3d asOsgVec3(const btVector3& v)
{
  return osg::Vec3d(v.x(), v.y(), v.z());
}

} // namespace osgbCollision
