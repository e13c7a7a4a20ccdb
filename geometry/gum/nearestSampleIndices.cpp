#include "geometry/gum/nearestSampleIndices.h"

#include <algorithm>
#include <stdexcept>

namespace geometry {
namespace {

// A border curve has some 17000 samples and every tooth looks for its nearest one: samples are
// grouped in blocks with a bounding box, and a block that cannot come nearer than the best sample
// found so far is passed over.
constexpr std::size_t samplesPerBlock = 64;

struct SampleBlock
{
  std::size_t first = 0;
  std::size_t end = 0;
  osg::Vec3d min;
  osg::Vec3d max;
};

std::vector<SampleBlock> sampleBlocks(const osg::Vec3dArray& samples)
{
  std::vector<SampleBlock> blocks;
  for (std::size_t first = 0; first < samples.size(); first += samplesPerBlock) {
    SampleBlock block;
    block.first = first;
    block.end = std::min(first + samplesPerBlock, samples.size());
    block.min = block.max = samples[first];
    for (std::size_t i = first + 1; i < block.end; ++i) {
      for (int axis = 0; axis < 3; ++axis) {
        block.min[axis] = std::min(block.min[axis], samples[i][axis]);
        block.max[axis] = std::max(block.max[axis], samples[i][axis]);
      }
    }
    blocks.push_back(block);
  }
  return blocks;
}

// Never more than the squared distance computed for any sample of the block: per axis the gap
// to the box is no larger than the difference to a sample inside it, and rounding keeps that
// order, as long as the terms are added as `length2` adds them.
double squaredDistanceBound(const SampleBlock& block, const osg::Vec3d& point)
{
  osg::Vec3d gap;
  for (int axis = 0; axis < 3; ++axis) {
    if (point[axis] < block.min[axis])
      gap[axis] = block.min[axis] - point[axis];
    else if (point[axis] > block.max[axis])
      gap[axis] = point[axis] - block.max[axis];
  }
  return gap.length2();
}

int nearestSample(const osg::Vec3dArray& samples, const std::vector<SampleBlock>& blocks,
                  const osg::Vec3d& point)
{
  std::size_t nearest = 0;
  double nearestSquared = (samples[0] - point).length2();
  const auto scan = [&](const SampleBlock& block) {
    for (std::size_t i = block.first; i < block.end; ++i) {
      const double squared = (samples[i] - point).length2();
      if (squared < nearestSquared || (squared == nearestSquared && i < nearest)) {
        nearestSquared = squared;
        nearest = i;
      }
    }
  };
  // A close first guess lets most blocks be passed over.
  const auto closest =
    std::min_element(blocks.begin(), blocks.end(), [&](const SampleBlock& a, const SampleBlock& b) {
      return squaredDistanceBound(a, point) < squaredDistanceBound(b, point);
    });
  scan(*closest);
  for (const SampleBlock& block : blocks) {
    if (squaredDistanceBound(block, point) <= nearestSquared)
      scan(block);
  }
  return static_cast<int>(nearest);
}

} // namespace

std::vector<int> nearestSampleIndices(const osg::Vec3dArray& points, const osg::Vec3dArray& samples)
{
  if (samples.empty())
    throw std::out_of_range("nearestSampleIndices: no samples");
  const std::vector<SampleBlock> blocks = sampleBlocks(samples);
  std::vector<int> indices;
  indices.reserve(points.size());
  for (const osg::Vec3d& point : points)
    indices.push_back(nearestSample(samples, blocks, point));
  if (!indices.empty()) {
    indices.front() = 0;
    indices.back() = static_cast<int>(samples.size() - 1);
  }
  return indices;
}

} // namespace geometry
