#include "geometry/cgal/meshRepair.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/internal/repair_extra.h>
#include <CGAL/Polygon_mesh_processing/merge_border_vertices.h>
#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/stitch_borders.h>
#include <CGAL/Polygon_mesh_processing/triangulate_hole.h>
#include <CGAL/boost/graph/graph_traits_PolyMesh_ArrayKernelT.h>
#include <CGAL/boost/graph/helpers.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace PMP = CGAL::Polygon_mesh_processing;

namespace geometry {
namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using HalfedgeDescriptor = boost::graph_traits<PolyMesh>::halfedge_descriptor;
using FaceDescriptor = boost::graph_traits<PolyMesh>::face_descriptor;

constexpr double stitchToleranceStepMm = 0.01;
// A running sum of 0.01 passes 0.5 by rounding after its 49th addition: tolerances 0.01-0.49.
constexpr int stitchPassCount = 49;

bool isFinite(const PolyMesh::Point& p)
{
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

bool isDeleted(const PolyMesh& mesh, PolyMesh::HalfedgeHandle h)
{
  return mesh.has_halfedge_status() && mesh.status(h).deleted();
}

} // namespace

PolyMesh mergeDuplicateVertices(const PolyMesh& mesh)
{
  // Exact positions to point indices: an ordered map in place of a scan of all earlier points.
  constexpr std::size_t noPoint = static_cast<std::size_t>(-1);
  std::vector<Kernel::Point_3> points;
  std::vector<std::size_t> pointOfVertex(mesh.n_vertices(), noPoint);
  std::map<std::array<float, 3>, std::size_t> pointAt;
  for (const PolyMesh::VertexHandle v : mesh.vertices()) {
    const PolyMesh::Point& p = mesh.point(v);
    if (!isFinite(p))
      continue;
    const auto [entry, added] =
      pointAt.emplace(std::array<float, 3>{ p[0], p[1], p[2] }, points.size());
    if (added)
      points.emplace_back(p[0], p[1], p[2]);
    pointOfVertex[static_cast<std::size_t>(v.idx())] = entry->second;
  }

  std::vector<std::vector<std::size_t>> polygons;
  polygons.reserve(mesh.n_faces());
  for (const PolyMesh::FaceHandle f : mesh.faces()) {
    std::vector<std::size_t> polygon;
    const PolyMesh::HalfedgeHandle first = mesh.halfedge_handle(f);
    PolyMesh::HalfedgeHandle h = first;
    do {
      polygon.push_back(pointOfVertex[static_cast<std::size_t>(mesh.to_vertex_handle(h).idx())]);
      h = mesh.next_halfedge_handle(h);
    } while (h != first);
    const bool touchesNonFinite =
      std::find(polygon.begin(), polygon.end(), noPoint) != polygon.end();
    if (touchesNonFinite || polygon.size() < 3 || polygon[0] == polygon[1] ||
        polygon[1] == polygon[2] || polygon[0] == polygon[2])
      continue;
    polygons.push_back(std::move(polygon));
  }

  PMP::orient_polygon_soup(points, polygons);
  PolyMesh merged;
  PMP::polygon_soup_to_polygon_mesh(points, polygons, merged);
  if (merged.n_faces() > 0 && CGAL::is_closed(merged) && !PMP::is_outward_oriented(merged))
    PMP::reverse_face_orientations(merged);
  return merged;
}

void fillMeshHoles(PolyMesh& mesh, bool useDelaunay)
{
  // Pieces that meet at a corner without sharing its vertex can leave two holes touching there,
  // one border loop through two vertices of that position. Triangulated as one polygon, it gets
  // an edge that runs again along a border edge, a slit once equal positions are welded.
  PMP::merge_duplicated_vertices_in_boundary_cycles(mesh);
  // The count grows while holes are filled; the new halfedges are visited too.
  for (std::size_t i = 0; i < mesh.n_halfedges(); ++i) {
    const PolyMesh::HalfedgeHandle h(static_cast<int>(i));
    if (isDeleted(mesh, h) || !mesh.is_boundary(h))
      continue;
    std::vector<FaceDescriptor> newFaces;
    PMP::triangulate_hole(mesh, h, std::back_inserter(newFaces),
                          PMP::parameters::use_delaunay_triangulation(useDelaunay));
  }
}

void dispatchMeshRepair(PolyMesh& mesh)
{
  if (CGAL::is_closed(mesh))
    PMP::orient_to_bound_a_volume(mesh);
  else
    PMP::orient(mesh, PMP::parameters::outward_orientation(true));
}

void dispatchMeshRepair(PolyMesh& mesh, bool /*option*/)
{
  dispatchMeshRepair(mesh);
}

void repeatMeshCleanup(PolyMesh& mesh)
{
  for (int pass = 1; pass <= stitchPassCount; ++pass) {
    const double tolerance = stitchToleranceStepMm * pass;
    std::vector<std::pair<HalfedgeDescriptor, HalfedgeDescriptor>> pairs;
    PMP::collect_close_stitchable_boundary_edges(mesh, tolerance, get(CGAL::vertex_point, mesh),
                                                 pairs);
    PMP::stitch_borders(mesh, pairs);
  }
  // Garbage collection needs the status flags even when nothing was stitched.
  mesh.request_vertex_status();
  mesh.request_edge_status();
  mesh.request_halfedge_status();
  mesh.request_face_status();
  mesh.garbage_collection();
}

} // namespace geometry
