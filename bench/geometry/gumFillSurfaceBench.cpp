#include "geometry/occt/createGumFillSurface.h"
#include "geometry/occt/makeSurfaceFromBoundaries.h"

#include <Geom_Surface.hxx>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int rowPoints = 20;

// Four rows bounding a gum-like piece between two neighbouring teeth (mm): a bulging border on
// top, two columns down the tooth sides and a base row, meeting end to end.
geometry::BoundaryList gumRows()
{
  const auto row = [](auto point) {
    osg::ref_ptr<osg::Vec3dArray> points = new osg::Vec3dArray;
    for (int k = 0; k < rowPoints; ++k)
      points->push_back(point(static_cast<double>(k) / (rowPoints - 1)));
    return points;
  };
  const auto border = [](double t) {
    return osg::Vec3d(8.0 * t, 1.5 * std::sin(M_PI * t), 0.8 * std::sin(M_PI * t));
  };
  const auto base = [](double t) { return osg::Vec3d(8.0 * t, -6.0, 0.3 * std::sin(M_PI * t)); };
  return {
    row(border),
    row([&](double t) {
      return border(1.0) + (base(1.0) - border(1.0)) * t + osg::Vec3d(0, 0, std::sin(M_PI * t));
    }),
    row([&](double t) { return base(1.0 - t); }),
    row([&](double t) {
      return base(0.0) + (border(0.0) - base(0.0)) * t + osg::Vec3d(0, 0, std::sin(M_PI * t));
    }),
  };
}

// One design-time gum piece: the filled surface of its four rows, meshed on the 31 x 31 grid.
void designGumPiece(benchmark::State& state)
{
  const geometry::BoundaryList rows = gumRows();
  for (auto _ : state) {
    const opencascade::handle<Geom_Surface> surface = geometry::makeSurfaceFromBoundaries(rows);
    benchmark::DoNotOptimize(
      geometry::createGumFillSurface(surface, "gumsurfaceF_UR1_UR2", geometry::designGumGrid));
  }
}
BENCHMARK(designGumPiece)->Unit(benchmark::kMillisecond);

// The meshing alone, on a surface built once.
void designGumGridOnly(benchmark::State& state)
{
  const opencascade::handle<Geom_Surface> surface = geometry::makeSurfaceFromBoundaries(gumRows());
  for (auto _ : state)
    benchmark::DoNotOptimize(
      geometry::createGumFillSurface(surface, "gumsurfaceF_UR1_UR2", geometry::designGumGrid));
}
BENCHMARK(designGumGridOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
