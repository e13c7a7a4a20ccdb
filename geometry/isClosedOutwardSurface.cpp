/*
 * Tests a mesh by its directed edges and its signed volume. `TriangleCollector` is fed the
 * triangles of every primitive set and gathers both; the function then looks for repeated edges,
 * for edges without a reverse partner and lastly at the volume's sign. The collector reads
 * `vertices` for each triangle, so it must be set before the first `accept`.
 */
#include "geometry/isClosedOutwardSurface.h"

#include <osg/Geometry>
#include <osg/TriangleIndexFunctor>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace geometry {

namespace {

// The start index fills the upper 32 bits, so 1 to 2 and 2 to 1 give different keys and direction
// is kept.
std::uint64_t edgeKey(unsigned int from, unsigned int to)
{
  return (static_cast<std::uint64_t>(from) << 32) | to;
}

struct TriangleCollector
{
  const osg::Vec3Array* vertices = nullptr;
  std::vector<std::uint64_t> edges;
  double sixfoldVolume = 0.0;
  bool degenerate = false;

  void operator()(unsigned int a, unsigned int b, unsigned int c)
  {
    // A repeated or out-of-range corner only sets the flag, as the functor cannot stop the
    // traversal; the whole geometry is rejected afterwards.
    if (a == b || b == c || c == a || a >= vertices->size() || b >= vertices->size() ||
        c >= vertices->size()) {
      degenerate = true;
      return;
    }
    edges.push_back(edgeKey(a, b));
    edges.push_back(edgeKey(b, c));
    edges.push_back(edgeKey(c, a));
    const osg::Vec3d pa = (*vertices)[a];
    const osg::Vec3d pb = (*vertices)[b];
    const osg::Vec3d pc = (*vertices)[c];
    // Six times the signed volume of the tetrahedron from the origin to this triangle. Over a
    // closed surface the parts outside cancel, so a unit cube sums to 6 wherever it lies, and to
    // -6 with its faces turned inward.
    sixfoldVolume += pa * (pb ^ pc);
  }
};

} // namespace

bool isClosedOutwardSurface(const osg::Geometry& geometry)
{
  const auto* vertices = dynamic_cast<const osg::Vec3Array*>(geometry.getVertexArray());
  if (!vertices || vertices->empty())
    return false;
  osg::TriangleIndexFunctor<TriangleCollector> collector;
  collector.vertices = vertices;
  for (const osg::ref_ptr<osg::PrimitiveSet>& primitives : geometry.getPrimitiveSetList())
    primitives->accept(collector);
  if (collector.degenerate || collector.edges.empty())
    return false;

  std::vector<std::uint64_t>& edges = collector.edges;
  // Both the neighbour comparison and the binary search below depend on this order.
  std::sort(edges.begin(), edges.end());
  // An edge run twice the same way joins faces turned opposite ways.
  if (std::adjacent_find(edges.begin(), edges.end()) != edges.end())
    return false;
  // With repeats already ruled out, finding the reverse edge means exactly two triangles share it.
  const bool everyEdgeShared = std::all_of(edges.begin(), edges.end(), [&edges](std::uint64_t e) {
    const auto from = static_cast<unsigned int>(e >> 32);
    const auto to = static_cast<unsigned int>(e & 0xffffffffu);
    return std::binary_search(edges.begin(), edges.end(), edgeKey(to, from));
  });
  return everyEdgeShared && collector.sixfoldVolume > 0.0;
}

} // namespace geometry
