#pragma once

#include "design/StageMaps.h"

#include <QVector>

namespace stages {

// Whether `values` can be a stored tooth pose: 16 values of a rigid pose
// (`geometry::isRigidPose`). A stage file anyone may have written can hold anything else, and
// one infinite, scaled or sheared matrix would turn every movement, mesh and step count measured
// against it into nonsense.
bool isUsablePose(const QVector<double>& values);

// Removes from every stage the tooth poses that isUsablePose refuses; the stage keeps its other
// teeth. Returns the tooth names removed by stage key.
QMap<QString, QStringList> dropUnusablePoses(StageMatrices& stageMatrices);

// What the user is told on opening a case whose stored poses `dropUnusablePoses` removed: one
// line per stage, in stage order, with its name and the captions of its teeth. Long lists end
// with a count of the stages not shown, so the message fits on a screen.
QString droppedPosesText(const QMap<QString, QStringList>& dropped);

} // namespace stages

#include <osg/Matrixf>

namespace stages {

// A usable stored pose (`isUsablePose`) as a single-precision matrix, its values taken in
// storage order: the precision in which stored stages are applied and animated.
osg::Matrixf narrowedPose(const QVector<double>& values);

} // namespace stages
