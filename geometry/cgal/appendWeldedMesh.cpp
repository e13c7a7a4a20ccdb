/*
 * Copies one mesh's faces into another, looking up each corner by position so that equal corners
 * become one new vertex.
 */
#include "geometry/cgal/appendWeldedMesh.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace geometry {

void appendWeldedMesh(PolyMesh& mesh, const PolyMesh& part, bool turnOver)
{
  // Starts empty on each call, so vertices from earlier calls are not reused.
  std::map<std::array<float, 3>, PolyMesh::VertexHandle> vertexAt;
  std::vector<PolyMesh::VertexHandle> corners;
  for (PolyMesh::FaceHandle face : part.faces()) {
    corners.clear();
    for (PolyMesh::VertexHandle v : part.fv_range(face)) {
      const PolyMesh::Point& p = part.point(v);
      auto found = vertexAt.find({ p[0], p[1], p[2] });
      if (found == vertexAt.end())
        found =
          vertexAt.emplace(std::array<float, 3>{ p[0], p[1], p[2] }, mesh.add_vertex(p)).first;
      corners.push_back(found->second);
    }
    // Tested after welding, because corners that were separate vertices in the part may now be the
    // same one.
    if (corners.size() < 3 || corners[0] == corners[1] || corners[1] == corners[2] ||
        corners[0] == corners[2])
      continue;
    // Corner order decides which way a face points: 0, 1, 2 becomes 2, 1, 0.
    if (turnOver)
      std::reverse(corners.begin(), corners.end());
    mesh.add_face(corners);
  }
}

} // namespace geometry
