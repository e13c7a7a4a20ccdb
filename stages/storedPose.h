#pragma once

#include "stages/StageMaps.h"

#include <QVector>

namespace stages {

// Whether `values` can be a stored tooth pose: 16 finite values, none beyond the reach of a
// jaw. A stage file anyone may have written can hold anything else, and one infinite or huge
// value would turn every movement and step count measured against it into nonsense.
bool isUsablePose(const QVector<double>& values);

// Removes from every stage the tooth poses that isUsablePose refuses; the stage keeps its other
// teeth. Returns the number removed.
int dropUnusablePoses(StageMatrices& stageMatrices);

} // namespace stages

#include <osg/Matrixf>

namespace stages {

// A usable stored pose (`isUsablePose`) as a single-precision matrix, its values taken in
// storage order: the precision in which stored stages are applied and animated.
osg::Matrixf narrowedPose(const QVector<double>& values);

} // namespace stages
