/*
 * Checks stored tooth poses, removes those that fail, words the notice about them and narrows
 * poses to single precision. A pose passes with exactly 16 values that form a rigid matrix.
 * Dropping has to run before narrowing, because narrowing reads 16 values without checking the
 * count. The map of dropped teeth is what the notice is built from.
 */
#include "stages/storedPose.h"

#include "stages/stageKey.h"

#include "geometry/rigidPose.h"
#include "geometry/toothPositionText.h"

#include <osg/Matrixd>

#include <QtGlobal>

namespace stages {
namespace {

constexpr int poseValues = 16;
// Stages listed by name in the message about dropped poses; the rest are counted.
constexpr int listedStages = 10;

} // namespace

bool isUsablePose(const QVector<double>& values)
{
  if (values.size() != poseValues)
    return false;
  osg::Matrixd pose;
  for (int i = 0; i < poseValues; ++i)
    pose.ptr()[i] = values.at(i);
  return geometry::isRigidPose(pose);
}

QMap<QString, QStringList> dropUnusablePoses(StageMatrices& stageMatrices)
{
  // Gets an entry only when a tooth is removed, so untouched stages never reach the message.
  QMap<QString, QStringList> dropped;
  for (auto stage = stageMatrices.begin(); stage != stageMatrices.end(); ++stage) {
    // The loop header has no step: erase already returns the next pose, and a second advance would
    // skip it.
    for (auto pose = stage->begin(); pose != stage->end();) {
      if (isUsablePose(*pose)) {
        ++pose;
        continue;
      }
      qInfo("stage %s: stored pose of %s refused", qUtf8Printable(stage.key()),
            qUtf8Printable(pose.key()));
      dropped[stage.key()].append(pose.key());
      pose = stage->erase(pose);
    }
  }
  return dropped;
}

QString droppedPosesText(const QMap<QString, QStringList>& dropped)
{
  QString text = QStringLiteral("病例文件中以下阶段的牙齿位置数据无效，已被忽略：");
  const QStringList keys = stageKeysInOrder(dropped.keys());
  for (int i = 0; i < keys.size() && i < listedStages; ++i) {
    QStringList teeth;
    for (const QString& tooth : dropped.value(keys.at(i)))
      teeth << geometry::toothPositionText(tooth);
    text += QLatin1Char('\n') + parseStageKey(keys.at(i)).name + QStringLiteral("：") +
            teeth.join(QStringLiteral("、"));
  }
  // With 12 stages, ten are listed and the count says 2.
  if (keys.size() > listedStages)
    text += QStringLiteral("\n……另有%1个阶段").arg(keys.size() - listedStages);
  return text;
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
