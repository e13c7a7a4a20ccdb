#include "geometry/smoothNormals.h"

#include <osg/Geometry>
#include <osg/TriangleFunctor>
#include <osgUtil/SmoothingVisitor>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace geometry {
namespace {

bool isSurfaceMode(GLenum mode)
{
  switch (mode) {
    case osg::PrimitiveSet::TRIANGLES:
    case osg::PrimitiveSet::TRIANGLE_STRIP:
    case osg::PrimitiveSet::TRIANGLE_FAN:
    case osg::PrimitiveSet::QUADS:
    case osg::PrimitiveSet::QUAD_STRIP:
    case osg::PrimitiveSet::POLYGON:
      return true;
    default:
      return false;
  }
}

bool hasSurfacePrimitives(const osg::Geometry& geometry)
{
  const osg::Geometry::PrimitiveSetList& primitives = geometry.getPrimitiveSetList();
  return std::any_of(primitives.begin(), primitives.end(),
                     [](const osg::ref_ptr<osg::PrimitiveSet>& set) {
                       return set && isSurfaceMode(set->getMode());
                     });
}

bool allFinite(const osg::Vec3Array& vertices)
{
  return std::all_of(vertices.begin(), vertices.end(), [](const osg::Vec3f& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
  });
}

// For each vertex, the number of its position among the distinct positions. Positions are
// compared as the library compares them (so -0 and +0 are one position).
std::vector<unsigned int> positionGroups(const osg::Vec3Array& vertices, unsigned int& count)
{
  std::vector<unsigned int> order(vertices.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(),
            [&vertices](unsigned int a, unsigned int b) { return vertices[a] < vertices[b]; });
  std::vector<unsigned int> groups(vertices.size());
  count = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && vertices[order[i - 1]] < vertices[order[i]])
      ++count;
    groups[order[i]] = count;
  }
  ++count;
  return groups;
}

// Adds each triangle's unnormalised normal to the sums of the positions of its three corners.
struct AddTriangleNormals
{
  const osg::Vec3f* vertices = nullptr;
  const unsigned int* groups = nullptr;
  osg::Vec3f* sums = nullptr;

  void operator()(const osg::Vec3f& a, const osg::Vec3f& b, const osg::Vec3f& c)
  {
    const osg::Vec3f normal = (b - a) ^ (c - a);
    sums[groups[&a - vertices]] += normal;
    sums[groups[&b - vertices]] += normal;
    sums[groups[&c - vertices]] += normal;
  }
};

} // namespace

void smoothNormals(osg::Geometry& geometry)
{
  auto* vertices = dynamic_cast<osg::Vec3Array*>(geometry.getVertexArray());
  if (!vertices || vertices->empty() || !hasSurfacePrimitives(geometry) || !allFinite(*vertices)) {
    osgUtil::SmoothingVisitor::smooth(geometry);
    return;
  }
  // Every vertex at a position receives the same additions in the same order, so one sum per
  // position holds each of their normals before normalising.
  unsigned int positions = 0;
  const std::vector<unsigned int> groups = positionGroups(*vertices, positions);
  std::vector<osg::Vec3f> sums(positions, osg::Vec3f(0.0f, 0.0f, 0.0f));
  osg::TriangleFunctor<AddTriangleNormals> add;
  add.vertices = &vertices->front();
  add.groups = groups.data();
  add.sums = sums.data();
  geometry.accept(add);

  osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array(vertices->size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    (*normals)[i] = sums[groups[i]];
    (*normals)[i].normalize();
  }
  geometry.setNormalArray(normals.get(), osg::Array::BIND_PER_VERTEX);
  geometry.dirtyDisplayList();
}

} // namespace geometry
