#include "geometry/cgal/meshRepair.h"
#include "geometry/cgal/nodeToPolyMesh.h"
#include "geometry/cgal/polyMeshToGeode.h"

#include <osg/Geode>
#include <osg/Geometry>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int ringCount = 40;
constexpr int segmentCount = 40;
constexpr double crownRadiiMm[3] = { 4.0, 5.0, 4.5 };

// One half of an ellipsoidal crown (rings `firstRing` to `lastRing` of the full sphere) as an
// indexed triangle geometry.
osg::ref_ptr<osg::Geometry> crownBand(int firstRing, int lastRing)
{
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  for (int ring = firstRing; ring <= lastRing; ++ring) {
    const double polar = M_PI * ring / ringCount;
    for (int segment = 0; segment < segmentCount; ++segment) {
      const double azimuth = 2.0 * M_PI * segment / segmentCount;
      vertices->push_back(osg::Vec3(crownRadiiMm[0] * std::sin(polar) * std::cos(azimuth),
                                    crownRadiiMm[1] * std::sin(polar) * std::sin(azimuth),
                                    crownRadiiMm[2] * std::cos(polar)));
    }
  }
  osg::ref_ptr<osg::DrawElementsUInt> triangles = new osg::DrawElementsUInt(GL_TRIANGLES);
  for (int ring = 0; ring < lastRing - firstRing; ++ring) {
    for (int segment = 0; segment < segmentCount; ++segment) {
      const unsigned a = ring * segmentCount + segment;
      const unsigned b = ring * segmentCount + (segment + 1) % segmentCount;
      const unsigned c = a + segmentCount;
      const unsigned d = b + segmentCount;
      for (unsigned index : { a, c, d, a, d, b })
        triangles->push_back(index);
    }
  }
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  geometry->setVertexArray(vertices);
  geometry->addPrimitiveSet(triangles);
  return geometry;
}

// About 3,000 triangles in two geometries that meet along a seam (only stitching joins them),
// open at both poles (so hole filling has work).
osg::ref_ptr<osg::Geode> toothMesh()
{
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(crownBand(1, ringCount / 2));
  geode->addDrawable(crownBand(ringCount / 2, ringCount - 1));
  return geode;
}

// The gum assembly chain of model output: stitch, merge, fill, back to the scene.
void gumAssemblyChain(benchmark::State& state)
{
  osg::ref_ptr<osg::Geode> tooth = toothMesh();
  for (auto _ : state) {
    PolyMesh mesh = geometry::nodeToPolyMesh(tooth, osg::Matrixd::identity());
    geometry::repeatMeshCleanup(mesh);
    PolyMesh merged = geometry::mergeDuplicateVertices(mesh);
    geometry::fillMeshHoles(merged, false);
    benchmark::DoNotOptimize(geometry::polyMeshToGeode(merged, osg::Matrixd::identity()));
  }
  // The figures only mean something when the chain really closes the crown.
  PolyMesh mesh = geometry::nodeToPolyMesh(tooth, osg::Matrixd::identity());
  state.counters["triangles"] = static_cast<double>(mesh.n_faces());
  geometry::repeatMeshCleanup(mesh);
  PolyMesh merged = geometry::mergeDuplicateVertices(mesh);
  geometry::fillMeshHoles(merged, false);
  int borderHalfedges = 0;
  for (const auto h : merged.halfedges())
    borderHalfedges += merged.is_boundary(h) ? 1 : 0;
  state.counters["border halfedges after"] = borderHalfedges;
}
BENCHMARK(gumAssemblyChain)->Unit(benchmark::kMillisecond);

// The print-model chain: merge, orient, back to the scene.
void orientChain(benchmark::State& state)
{
  osg::ref_ptr<osg::Geode> tooth = toothMesh();
  for (auto _ : state) {
    PolyMesh merged =
      geometry::mergeDuplicateVertices(geometry::nodeToPolyMesh(tooth, osg::Matrixd::identity()));
    geometry::dispatchMeshRepair(merged);
    benchmark::DoNotOptimize(geometry::polyMeshToGeode(merged, osg::Matrixd::identity()));
  }
}
BENCHMARK(orientChain)->Unit(benchmark::kMillisecond);

// The STL writer's hole filling with Delaunay triangulation on the converted mesh.
void fillWithDelaunay(benchmark::State& state)
{
  osg::ref_ptr<osg::Geode> tooth = toothMesh();
  for (auto _ : state) {
    PolyMesh mesh = geometry::nodeToPolyMesh(tooth, osg::Matrixd::identity());
    geometry::fillMeshHoles(mesh, true);
    benchmark::DoNotOptimize(mesh.n_faces());
  }
}
BENCHMARK(fillWithDelaunay)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
