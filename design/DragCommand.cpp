/*
 * Moves one node between two stored matrices and lets its name decide what is announced. Undo and
 * redo both check the node, refresh the text, then call applyMatrix; redo stops before that while
 * m_skipFirstRedo is set.
 */
#include "design/DragCommand.h"

#include "design/toothMovement.h"

#include "geometry/toothPositionText.h"

DragCommand::DragCommand(osg::MatrixTransform* movedGeode, osg::Matrixd& movedFromMatrix,
                         QUndoCommand* parent)
  : QUndoCommand(parent)
  , m_node(movedGeode)
  , m_oldMatrix(movedFromMatrix)
{
  if (m_node)
    m_newMatrix = m_node->getMatrix();
}

void DragCommand::setCommandText()
{
  const std::string& name = m_node->getName();
  QString text = QStringLiteral("调整") + geometry::toothPositionText(name);
  if (name.find("attach") != std::string::npos)
    text += QStringLiteral("附件");
  setText(text);
}

void DragCommand::redo()
{
  // setCommandText and applyMatrix use m_node unchecked, so this test has to come first.
  if (!m_node)
    return;
  setCommandText();
  if (m_skipFirstRedo)
    return;
  applyMatrix(m_newMatrix);
}

void DragCommand::undo()
{
  if (!m_node)
    return;
  setCommandText();
  applyMatrix(m_oldMatrix);
}

void DragCommand::applyMatrix(const osg::Matrixd& matrix)
{
  m_node->setMatrix(matrix);
  const std::string& name = m_node->getName();
  // A match anywhere in the name counts: one containing "attach" or "curve" sends only
  // updateDragMat.
  if (name.find("attach") == std::string::npos && name.find("curve") == std::string::npos) {
    const QString qName = QString::fromStdString(name);
    const design::ToothMovement movement = design::toothMovement(*m_node);
    emit updateGeneralCurve(m_node.get());
    emit updateNurbsSurface(qName, matrix);
    emit updateCosine(qName, movement.distance, movement.angle);
  }
  emit updateDragMat();
}
