#include "design/captureStage.h"

namespace stages {

void captureStage(const MatrixTransformList& teeth, StageMatrixMap& matrices,
                  StageAttachmentMap& attachments)
{
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth) {
    if (!tooth)
      continue;
    const QString name = QString::fromStdString(tooth->getName());
    const osg::Matrixd& matrix = tooth->getMatrix();
    QVector<double> values(16);
    for (int i = 0; i < 16; ++i)
      values[i] = matrix.ptr()[i];
    matrices.insert(name, values);
    QStringList shown;
    for (unsigned int i = 1; i < tooth->getNumChildren(); ++i) {
      const osg::Node* child = tooth->getChild(i);
      // Attachments carry mask 1 or 0; any other non-zero mask is drawn as well, so it counts.
      if (child->getNodeMask() != 0u)
        shown << QString::fromStdString(child->getName());
    }
    attachments.insert(name, shown);
  }
}

} // namespace stages
