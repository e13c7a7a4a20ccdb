#include "output/print/closedGumBase.h"

#include "geometry/cgal/meshRepair.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/connected_components.h>
#include <CGAL/Polygon_mesh_processing/repair_degeneracies.h>
#include <CGAL/boost/graph/graph_traits_PolyMesh_ArrayKernelT.h>
#include <CGAL/boost/graph/helpers.h>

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
      return true;
    }
  }
  return false;
}

} // namespace output
