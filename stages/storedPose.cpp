#include "stages/storedPose.h"

#include <QtGlobal>

#include <cmath>

namespace stages {
namespace {

constexpr int poseValues = 16;
// Largest value of a stored pose, in model units (mm): rotation entries stay within 1 and a jaw
// measures about a tenth of a metre, so anything near ten metres is damage, not a design.
constexpr double maxPoseValue = 1e4;

} // namespace

bool isUsablePose(const QVector<double>& values)
{
  if (values.size() != poseValues)
    return false;
  for (double value : values) {
    if (!std::isfinite(value) || std::abs(value) > maxPoseValue)
      return false;
  }
  return true;
}

int dropUnusablePoses(StageMatrices& stageMatrices)
{
  int dropped = 0;
  for (auto stage = stageMatrices.begin(); stage != stageMatrices.end(); ++stage) {
    for (auto pose = stage->begin(); pose != stage->end();) {
      if (isUsablePose(*pose)) {
        ++pose;
        continue;
      }
      qInfo("stage %s: stored pose of %s refused", qUtf8Printable(stage.key()),
            qUtf8Printable(pose.key()));
      pose = stage->erase(pose);
      ++dropped;
    }
  }
  return dropped;
}

} // namespace stages

namespace stages {

osg::Matrixf narrowedPose(const QVector<double>& values)
{
  osg::Matrixf matrix;
  for (int i = 0; i < 16; ++i)
    matrix.ptr()[i] = static_cast<float>(values.at(i));
  return matrix;
}

} // namespace stages
