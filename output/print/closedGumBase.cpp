#include "output/print/closedGumBase.h"

#include "geometry/cgal/meshRepair.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/connected_components.h>
#include <CGAL/Polygon_mesh_processing/repair_degeneracies.h>
#include <CGAL/boost/graph/graph_traits_PolyMesh_ArrayKernelT.h>
#include <CGAL/boost/graph/helpers.h>

#include <osg/Vec3d>

#include <array>
#include <map>
#include <utility>
#include <vector>

namespace PMP = CGAL::Polygon_mesh_processing;

namespace output {
namespace {

constexpr int closingRounds = 4;

void collectGarbage(PolyMesh& mesh)
{
  mesh.request_vertex_status();
  mesh.request_edge_status();
  mesh.request_halfedge_status();
  mesh.request_face_status();
  mesh.garbage_collection();
}

bool hasDegenerateFace(const PolyMesh& mesh)
{
  for (PolyMesh::FaceHandle face : mesh.faces())
    if (CGAL::Polygon_mesh_processing::is_degenerate_triangle_face(face, mesh))
      return true;
  return false;
}

// Whether the shell is closed and outward as a slicer reads the file: corners of equal position
// are one, each edge between them is run once in each direction, and the volume is positive.
// The rebuild through the oriented soup keeps a sheet that touches another along an edge closed
// by duplicating its vertices, and orients a shell that passes through itself by a vertex that
// may face either way; neither survives the welding of a reader.
bool isClosedOutwardByPosition(const PolyMesh& mesh)
{
  std::map<std::array<float, 3>, int> cornerAt;
  std::map<std::pair<int, int>, int> runs;
  double sixfoldVolume = 0.0;
  for (PolyMesh::FaceHandle face : mesh.faces()) {
    std::vector<int> corners;
    std::vector<osg::Vec3d> points;
    for (PolyMesh::VertexHandle v : mesh.fv_range(face)) {
      const PolyMesh::Point& p = mesh.point(v);
      corners.push_back(
        cornerAt.emplace(std::array<float, 3>{ p[0], p[1], p[2] }, int(cornerAt.size()))
          .first->second);
      points.emplace_back(p[0], p[1], p[2]);
    }
    for (std::size_t i = 0; i < corners.size(); ++i)
      ++runs[{ corners[i], corners[(i + 1) % corners.size()] }];
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
      sixfoldVolume += points[0] * (points[i] ^ points[i + 1]);
  }
  for (const auto& [edge, count] : runs) {
    const auto back = runs.find({ edge.second, edge.first });
    if (count != 1 || back == runs.end() || back->second != 1)
      return false;
  }
  return sixfoldVolume > 0.0;
}

} // namespace

bool closeGumBase(PolyMesh& mesh)
{
  for (int round = 0; round < closingRounds; ++round) {
    // Rebuilding through the oriented soup splits pinched vertices, so each hole is one loop.
    mesh = geometry::mergeDuplicateVertices(mesh);
    collectGarbage(mesh);
    PMP::keep_largest_connected_components(mesh, 1);
    collectGarbage(mesh);
    geometry::fillMeshHoles(mesh, false);
    PMP::remove_degenerate_faces(mesh);
    collectGarbage(mesh);
    if (mesh.n_faces() == 0)
      return false;
    if (CGAL::is_closed(mesh) && !hasDegenerateFace(mesh)) {
      geometry::dispatchMeshRepair(mesh);
      return isClosedOutwardByPosition(mesh);
    }
  }
  return false;
}

} // namespace output
