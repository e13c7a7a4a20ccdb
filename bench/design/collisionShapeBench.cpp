// Compares the two Bullet shapes that can measure how deep two crowns overlap: the convex hull
// of each crown and the concave triangle mesh (GImpact). Two copies of a synthetic incisor are
// set side by side so that they overlap by exactly 0.30 mm along the line of their centres, or
// stand 0.20 mm apart; each benchmark reports the depth it measured next to the time per query.

#include "design/osgbCollision.h"
#include "tools/dentition/buildDentition.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/Gimpact/btGImpactCollisionAlgorithm.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

struct Crown
{
  // Keeps the mesh alive once the dentition it was taken from goes out of scope in incisor().
  osg::ref_ptr<osg::Node> mesh;
  double widthX = 0;
  size_t triangles = 0;
};

// Takes the first tooth whose name contains the code and measures its mesh along x; a code that
// matches no tooth gives a Crown with a null mesh.
Crown incisor(const char* code)
{
  dentition::DentitionOptions options;
  options.malocclusion = false;
  const dentition::Dentition teeth = dentition::buildDentition(options);
  for (const auto& tooth : teeth.teeth) {
    if (tooth->getName().find(code) == std::string::npos)
      continue;
    Crown crown{ tooth->getChild(0) };
    const std::vector<osg::Vec3d> points = osgbCollision::trianglesOfNode(crown.mesh);
    double lo = 1e9, hi = -1e9;
    for (const osg::Vec3d& p : points) {
      lo = std::min(lo, p.x());
      hi = std::max(hi, p.x());
    }
    crown.widthX = hi - lo;
    crown.triangles = points.size() / 3;
    return crown;
  }
  return {};
}

// A collision world holding two copies of one crown side by side along x. The declaration order
// matters: the world points to the three members before it, and members are destroyed in reverse,
// so each shape goes before the triangle mesh it refers to.
struct Pair
{
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{ &configuration };
  btDbvtBroadphase broadphase;
  btCollisionWorld world{ &dispatcher, &broadphase, &configuration };
  std::vector<std::unique_ptr<btTriangleMesh>> meshes;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  Pair(const Crown& crown, double gapMm, bool convex)
  {
    // Without this registration the dispatcher has no algorithm that yields contacts between two
    // GImpact shapes; hull pairs don't depend on it.
    btGImpactCollisionAlgorithm::registerAlgorithm(&dispatcher);
    // The second copy is shifted by the crown's own width plus the gap, so a negative gap is an
    // overlap: at a width of 8.0 mm, a gap of -0.3 puts it at 7.7 and the x extents share 0.3 mm.
    for (double offset : { 0.0, crown.widthX + gapMm }) {
      std::unique_ptr<btCollisionShape> shape;
      if (convex) {
        auto hull = osgbCollision::convexHullFromNode(crown.mesh);
        hull->setMargin(0.05f);
        shape = std::move(hull);
      } else {
        meshes.push_back(osgbCollision::triangleMeshFromNode(crown.mesh));
        auto mesh = std::make_unique<btGImpactMeshShape>(meshes.back().get());
        // GImpact needs its bounds and box tree brought up to date before the shape is first used
        // in a query.
        mesh->updateBound();
        shape = std::move(mesh);
      }
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(shape.get());
      object->setWorldTransform(
        osgbCollision::asBtTransform(osg::Matrixd::translate(offset, 0, 0)));
      world.addCollisionObject(object.get());
      shapes.push_back(std::move(shape));
      objects.push_back(std::move(object));
    }
  }
  // The objects are destroyed before the world, whose own destructor would still visit any object
  // left in it, so they are taken out first.
  ~Pair()
  {
    for (auto& object : objects)
      world.removeCollisionObject(object.get());
  }

  // Bullet's deepest distance plus the detector's 0.1 mm offset, as a penetration (mm).
  double penetration()
  {
    world.performDiscreteCollisionDetection();
    bool any = false;
    double deepest = 0;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
      const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
      for (int p = 0; p < manifold->getNumContacts(); ++p) {
        // Bullet's distances are negative in penetration, so the smallest is the deepest. The
        // first contact replaces the initial 0, which would otherwise hide a pair whose contacts
        // all have positive distances.
        deepest = any ? std::min<double>(deepest, manifold->getContactPoint(p).getDistance())
                      : manifold->getContactPoint(p).getDistance();
        any = true;
      }
    }
    const double value = any ? deepest + 0.1 : 0.0;
    // A deepest distance of -0.4 becomes -0.3 and is returned as 0.3; one of -0.05 becomes 0.05
    // and counts as no penetration, as does having no contact.
    return value < 0 ? -value : 0.0;
  }
};

void queryPair(benchmark::State& state, double gapMm, bool convex)
{
  // Static, so the dentition is built once and shared by all four query benchmarks; the pair is
  // also made before the loop, leaving only the query in the measured time.
  static const Crown crown = incisor("UR1");
  Pair pair(crown, gapMm, convex);
  double depth = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(depth = pair.penetration());
  state.counters["penetration_mm"] = depth;
  state.counters["truth_mm"] = std::max(0.0, -gapMm);
  state.counters["triangles"] = static_cast<double>(crown.triangles);
}

void buildPair(benchmark::State& state, bool convex)
{
  static const Crown crown = incisor("UR1");
  for (auto _ : state) {
    // The pair is destroyed at the end of each iteration, so the time covers taking it down as
    // well as building shapes and objects. No query runs here.
    Pair pair(crown, -0.3, convex);
    benchmark::DoNotOptimize(&pair);
  }
}

} // namespace

BENCHMARK_CAPTURE(queryPair, convexHull_overlap030, -0.30, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(queryPair, gimpact_overlap030, -0.30, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(queryPair, convexHull_apart020, 0.20, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(queryPair, gimpact_apart020, 0.20, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buildPair, convexHull, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buildPair, gimpact, false)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
