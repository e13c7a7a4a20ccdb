#include "geometry/gum/nearestSampleIndices.h"

#include <stdexcept>

namespace geometry {

std::vector<int> nearestSampleIndices(const osg::Vec3dArray& points, const osg::Vec3dArray& samples)
{
  if (samples.empty())
    throw std::out_of_range("nearestSampleIndices: no samples");
  std::vector<int> indices;
  indices.reserve(points.size());
  for (const osg::Vec3d& point : points) {
    int nearest = 0;
    double nearestSquared = (samples[0] - point).length2();
    for (std::size_t i = 1; i < samples.size(); ++i) {
      const double squared = (samples[i] - point).length2();
      if (squared < nearestSquared) {
        nearestSquared = squared;
        nearest = static_cast<int>(i);
      }
    }
    indices.push_back(nearest);
  }
  if (!indices.empty()) {
    indices.front() = 0;
    indices.back() = static_cast<int>(samples.size() - 1);
  }
  return indices;
}

} // namespace geometry
