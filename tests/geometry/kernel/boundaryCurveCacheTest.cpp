/*
 * Holds the curve cache against fresh interpolation of the same row, pole for pole and knot for
 * knot. One test asks a single cache for many rows in turn, then alters a curve it handed out and
 * a row it has seen; the other lets several threads ask one cache at once. The fresh curve is
 * computed at the moment of comparison, so a stale answer cannot match it.
 */
#include "geometry/occt/BoundaryCurveCache.h"
#include "geometry/occt/makeBSplineCurve.h"

#include <Geom_BSplineCurve.hxx>
#include <gp_Pnt.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

constexpr int rowPoints = 40;

// A wavy row of its own for every seed.
osg::ref_ptr<osg::Vec3dArray> row(int seed)
{
  osg::ref_ptr<osg::Vec3dArray> points = new osg::Vec3dArray;
  // The seed shifts the wave and sets the height, z = 0.02 for seed 2, so no two rows are alike
  // and a mixed-up curve is noticed.
  for (int k = 0; k < rowPoints; ++k)
    points->push_back({ 0.25 * k, std::sin(0.3 * k + seed), 0.01 * seed });
  return points;
}

// Exact comparison, since a cached curve has to equal the computed one to the last bit. Poles and
// knots are numbered from 1 in OCCT. Two null curves count as different, so a match also proves
// that there is a curve.
bool sameCurve(const opencascade::handle<Geom_BSplineCurve>& a,
               const opencascade::handle<Geom_BSplineCurve>& b)
{
  if (a.IsNull() || b.IsNull() || a->NbPoles() != b->NbPoles() || a->NbKnots() != b->NbKnots())
    return false;
  for (int i = 1; i <= a->NbPoles(); ++i) {
    const gp_Pnt p = a->Pole(i);
    const gp_Pnt q = b->Pole(i);
    if (p.X() != q.X() || p.Y() != q.Y() || p.Z() != q.Z())
      return false;
  }
  for (int i = 1; i <= a->NbKnots(); ++i) {
    if (a->Knot(i) != b->Knot(i) || a->Multiplicity(i) != b->Multiplicity(i))
      return false;
  }
  return true;
}

} // namespace

// Rows seen again, rows past both generations, a row changed in place and a curve reworked by
// its taker all give exactly what interpolating the row now gives.
TEST(BoundaryCurveCache, givesTheCurveInterpolationGives)
{
  geometry::BoundaryCurveCache cache;
  std::vector<osg::ref_ptr<osg::Vec3dArray>> rows;
  for (int seed = 0; seed < 300; ++seed)
    rows.push_back(row(seed));
  // The second pass asks for each row again after the 299 others have gone by.
  for (int pass = 0; pass < 2; ++pass) {
    for (const osg::ref_ptr<osg::Vec3dArray>& points : rows)
      ASSERT_TRUE(sameCurve(cache.curve(points.get()), geometry::makeBSplineCurve(points.get())));
  }

  const opencascade::handle<Geom_BSplineCurve> taken = cache.curve(rows[299].get());
  // Were the cache to hand out the curve it keeps, this moved pole would turn up in the next
  // answer.
  taken->SetPole(2, gp_Pnt(100.0, 100.0, 100.0));
  EXPECT_TRUE(sameCurve(cache.curve(rows[299].get()), geometry::makeBSplineCurve(rows[299].get())));

  (*rows[299])[5].y() += 0.5;
  // The array is still at the same address with one y changed, so recognising a row by its pointer
  // would give the old curve.
  EXPECT_TRUE(sameCurve(cache.curve(rows[299].get()), geometry::makeBSplineCurve(rows[299].get())));

  EXPECT_TRUE(cache.curve(nullptr).IsNull());
  const osg::ref_ptr<osg::Vec3dArray> shortRow =
    new osg::Vec3dArray(rows[0]->begin(), rows[0]->begin() + 5);
  EXPECT_TRUE(sameCurve(cache.curve(shortRow.get()), geometry::makeBSplineCurve(shortRow.get())));
}

// Gum pieces are spanned on worker threads that share their updater's cache.
TEST(BoundaryCurveCache, servesSeveralThreadsAtOnce)
{
  geometry::BoundaryCurveCache cache;
  std::vector<osg::ref_ptr<osg::Vec3dArray>> rows;
  for (int seed = 0; seed < 150; ++seed)
    rows.push_back(row(seed));
  // One counter per thread, sized before the threads start, so each writes its own element and
  // needs no lock.
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < mismatches.size(); ++t) {
    // t is copied because the loop goes on changing it while the thread runs.
    threads.emplace_back([&, t] {
      for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
          // The threads start at rows 0, 37, 74 and 111 and wrap around at 150, so they ask for
          // different rows at the same time.
          const osg::Vec3dArray* points = rows[(i + 37 * t) % rows.size()].get();
          if (!sameCurve(cache.curve(points), geometry::makeBSplineCurve(points)))
            ++mismatches[t];
        }
      }
    });
  }
  // The counters may be read only after the threads have ended.
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}
