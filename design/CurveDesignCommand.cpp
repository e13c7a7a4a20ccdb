/*
 * Puts a box and a tooth back to one of two stored pairs of matrices. Both directions run through
 * apply, which handles the box, then the tooth, and signals the dragger last, once both stand in
 * place.
 */
#include "design/CurveDesignCommand.h"

#include "design/toothMovement.h"

CurveDesignCommand::CurveDesignCommand(osg::MatrixTransform* geode, osg::Matrixd& oldGeodeMat,
                                       osg::MatrixTransform* box, osg::Matrixd& oldBoxMat,
                                       QUndoCommand* parent)
  : QUndoCommand(parent)
  , m_box(box)
  , m_oldBoxMatrix(oldBoxMat)
  , m_tooth(geode)
  , m_oldToothMatrix(oldGeodeMat)
{
  // A null node leaves its new matrix at identity, which goes unused because apply tests the same
  // pointer.
  if (m_box)
    m_newBoxMatrix = m_box->getMatrix();
  if (m_tooth)
    m_newToothMatrix = m_tooth->getMatrix();
}

void CurveDesignCommand::redo()
{
  setText(QStringLiteral("调整控制点"));
  if (m_skipFirstRedo)
    return;
  apply(m_newBoxMatrix, m_newToothMatrix);
}

void CurveDesignCommand::undo()
{
  apply(m_oldBoxMatrix, m_oldToothMatrix);
  setText(QStringLiteral("调整控制点"));
}

void CurveDesignCommand::apply(const osg::Matrixd& boxMatrix, const osg::Matrixd& toothMatrix)
{
  if (m_box) {
    m_box->setMatrix(boxMatrix);
    // setMatrix marks the bound dirty, so getBound() called after it gives the centre at the new
    // place.
    emit updateProjectCurve(QString::fromStdString(m_box->getName()), m_box->getBound().center());
  }
  if (m_tooth) {
    m_tooth->setMatrix(toothMatrix);
    emitToothUpdates();
  }
  emit updateDragMat();
}

void CurveDesignCommand::emitToothUpdates()
{
  const QString name = QString::fromStdString(m_tooth->getName());
  const design::ToothMovement movement = design::toothMovement(*m_tooth);
  emit updateGeneralCurve(m_tooth.get());
  emit updateNurbsSurface(name, m_tooth->getMatrix());
  emit updateCosine(name, movement.distance, movement.angle);
}
