/*
 * Looks each tooth up by node name in two independent maps, one for its matrix and one for its
 * attachments, so a tooth missing from one is still updated from the other.
 */
#include "stages/applyStage.h"

#include "stages/storedPose.h"

#include <osg/Matrixf>

namespace stages {
namespace {

constexpr int matrixValues = 16;

// On false `matrix` is left alone and the caller keeps the tooth's present matrix.
bool readMatrix(const QVector<double>& values, PosePrecision precision, osg::Matrixd& matrix)
{
  if (!isUsablePose(values))
    return false;
  if (precision == PosePrecision::Exact) {
    matrix.set(values.constData());
    return true;
  }
  // The trip through float drops the digits beyond single precision: 0.1 comes back as about
  // 0.100000001.
  osg::Matrixf single;
  for (int i = 0; i < matrixValues; ++i)
    single.ptr()[i] = static_cast<float>(values.at(i));
  matrix = osg::Matrixd(single);
  return true;
}

} // namespace

void applyStage(const StageMatrixMap& matrices, const StageAttachmentMap& attachments,
                const MatrixTransformList& teeth, PosePrecision precision)
{
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth) {
    if (!tooth)
      continue;
    const QString name = QString::fromStdString(tooth->getName());
    osg::Matrixd matrix;
    const auto pose = matrices.constFind(name);
    if (pose != matrices.constEnd() && readMatrix(*pose, precision, matrix)) {
      tooth->setMatrix(matrix);
      tooth->dirtyBound();
    }
    const auto shown = attachments.constFind(name);
    // No entry leaves the masks alone, whereas an entry with an empty list hides every attachment.
    if (shown == attachments.constEnd())
      continue;
    for (unsigned int i = 1; i < tooth->getNumChildren(); ++i) {
      osg::Node* child = tooth->getChild(i);
      child->setNodeMask(shown->contains(QString::fromStdString(child->getName())) ? 1u : 0u);
    }
  }
}

} // namespace stages
