/*
 * Builds a triangle strip of four vertex rings from the border sets' gum points and bends it with
 * CGAL's as-rigid-as-possible solver. The constructor fills the mesh first, then binds the solver
 * to it and marks the vertices it may move. Deforming pins the margin ring to new targets and lets
 * the solver place the two free rings in the same mesh that the position getters read. Solver
 * state carries over from one deformation to the next until the strip is returned to rest.
 */
#include "geometry/gum/GumMesh.h"

#include "geometry/gum/BorderPointSet.h"

#include <CGAL/Surface_mesh_deformation.h>
#include <CGAL/boost/graph/graph_traits_PolyMesh_ArrayKernelT.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

// CGAL's deformation with its defaults: spokes-and-rims energy, one cotangent weight per
// halfedge, sparse LU with COLAMD ordering, polar closest rotations.
struct GumMesh::Deformation
{
  explicit Deformation(PolyMesh& mesh)
    : arap(mesh)
  {}

  // Works on the caller's mesh by reference, so it must go first: m_deformation is declared after
  // m_mesh and is therefore destroyed before it.
  CGAL::Surface_mesh_deformation<PolyMesh> arap;
};

using Point = CGAL::Surface_mesh_deformation<PolyMesh>::Point;

namespace {

osg::Vec3f toVec3f(const osg::Vec3d& p)
{
  return osg::Vec3f(static_cast<float>(p.x()), static_cast<float>(p.y()),
                    static_cast<float>(p.z()));
}

PolyMesh::Point toPoint(const osg::Vec3d& p)
{
  const osg::Vec3f f = toVec3f(p);
  return PolyMesh::Point(f.x(), f.y(), f.z());
}

} // namespace

GumMesh::GumMesh(const std::vector<BorderPointSet*>& borderSets, bool front)
{
  if (borderSets.empty())
    throw std::out_of_range("GumMesh: no border sets");
  for (const BorderPointSet* set : borderSets) {
    if (!set)
      throw std::invalid_argument("GumMesh: null border set");
    const std::array<osg::Vec3d, 4> column =
      front ? std::array<osg::Vec3d, 4>{ set->marginFront, set->controlFront1, set->controlFront2,
                                         set->baseFront }
            : std::array<osg::Vec3d, 4>{ set->marginBack, set->controlBack1, set->controlBack2,
                                         set->baseBack };
    // The order of `column` must match the Ring values, since the index picks the ring;
    // m_rings[r][b] is then tooth b's vertex in ring r.
    for (std::size_t ring = 0; ring < m_rings.size(); ++ring)
      m_rings[ring].push_back(m_mesh.add_vertex(toPoint(column[ring])));
  }

  for (std::size_t b = 0; b + 1 < borderSets.size(); ++b) {
    for (std::size_t k = 0; k + 1 < m_rings.size(); ++k) {
      const auto& upper = m_rings[k];
      const auto& lower = m_rings[k + 1];
      // The two triangles run along their shared diagonal, upper[b] to lower[b + 1], in opposite
      // directions, so they face the same way. Three teeth give 2 gaps x 3 ring steps x 2 = 12
      // triangles.
      m_mesh.add_face(upper[b], upper[b + 1], lower[b + 1]);
      m_mesh.add_face(upper[b], lower[b + 1], lower[b]);
    }
  }

  m_deformation = std::make_unique<Deformation>(m_mesh);
  auto& arap = m_deformation->arap;
  const std::vector<PolyMesh::VertexHandle>& base = m_rings[BaseRing];
  // Base vertices stay out of the region of interest, which makes them fixed for the solver and
  // holds the strip's lower edge.
  for (const PolyMesh::VertexHandle v : m_mesh.vertices()) {
    if (std::find(base.begin(), base.end(), v) == base.end())
      arap.insert_roi_vertex(v);
  }
  for (const PolyMesh::VertexHandle v : m_rings[MarginRing])
    arap.insert_control_vertex(v);
}

// Defined here because unique_ptr needs the complete Deformation to delete it.
GumMesh::~GumMesh() = default;

void GumMesh::deform(const std::vector<osg::Vec3f>& targets)
{
  const std::vector<PolyMesh::VertexHandle>& margin = m_rings[MarginRing];
  if (targets.size() < margin.size())
    throw std::out_of_range("GumMesh::deform: fewer targets than teeth");

  auto& arap = m_deformation->arap;
  // Returning before a target is set leaves the points as they are.
  if (!arap.preprocess())
    return;

  // Taken in vertex order; the fallback below walks the same order, so its running index gives
  // each vertex its own old point.
  std::vector<PolyMesh::Point> before;
  before.reserve(m_mesh.n_vertices());
  for (const PolyMesh::VertexHandle v : m_mesh.vertices())
    before.push_back(m_mesh.point(v));

  for (std::size_t i = 0; i < margin.size(); ++i) {
    const osg::Vec3f& t = targets[i];
    arap.set_target_position(margin[i], Point(t.x(), t.y(), t.z()));
  }
  arap.deform();

  bool finite = true;
  for (const PolyMesh::VertexHandle v : m_mesh.vertices()) {
    const PolyMesh::Point& p = m_mesh.point(v);
    finite = finite && std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
  }
  if (!finite) {
    // A degenerate rest shape poisons the warm start; go back to the rest solution.
    arap.reset();
    std::size_t i = 0;
    // reset() also moves the mesh points to the rest shape, so the old positions must be written
    // back after it.
    for (const PolyMesh::VertexHandle v : m_mesh.vertices())
      m_mesh.set_point(v, before[i++]);
  }
}

void GumMesh::returnToRest()
{
  m_deformation->arap.reset();
}

void GumMesh::appendRingPositions(osg::Vec3dArray* ring1Out, osg::Vec3dArray* ring2Out) const
{
  const auto append = [this](osg::Vec3dArray* out,
                             const std::vector<PolyMesh::VertexHandle>& ring) {
    if (!out)
      return;
    for (const PolyMesh::VertexHandle v : ring) {
      const PolyMesh::Point& p = m_mesh.point(v);
      out->push_back(osg::Vec3d(p[0], p[1], p[2]));
    }
  };
  append(ring1Out, m_rings[FirstFreeRing]);
  append(ring2Out, m_rings[SecondFreeRing]);
}

osg::Vec3f GumMesh::ringPosition(Ring ring, std::size_t tooth) const
{
  const PolyMesh::Point& p = m_mesh.point(m_rings.at(ring).at(tooth));
  return osg::Vec3f(p[0], p[1], p[2]);
}
