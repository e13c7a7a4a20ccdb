/*
 * Carries an attachment between two recorded states, matrix and parameters together, with undo and
 * redo sharing one restore step. The new state is read from the attachment at construction, so the
 * edit must be finished by then.
 */
#include "design/AttachEditCommand.h"

#include "geometry/toothPositionText.h"

AttachEditCommand::AttachEditCommand(OSGAttachmentModel* movedGeode, osg::Matrixd& movedFromMatrix,
                                     AttachmentModelPar& editFromPar, QUndoCommand* parent)
  : QUndoCommand(parent)
  , m_attachment(movedGeode)
  , m_oldMatrix(movedFromMatrix)
  , m_oldParameters(editFromPar)
{
  // With a null attachment the new state stays default, and undo and redo return early.
  if (m_attachment) {
    m_newMatrix = m_attachment->getMatrix();
    m_newParameters = m_attachment->parameters();
  }
}

QString AttachEditCommand::textFor(const std::string& attachmentName)
{
  return QStringLiteral("调整") + geometry::toothPositionText(attachmentName) +
         QStringLiteral("附件");
}

void AttachEditCommand::setCommandText()
{
  setText(textFor(m_attachment->getName()));
}

void AttachEditCommand::redo()
{
  if (!m_attachment)
    return;
  setCommandText();
  if (m_skipFirstRedo)
    return;
  apply(m_newMatrix, m_newParameters);
}

void AttachEditCommand::undo()
{
  if (!m_attachment)
    return;
  setCommandText();
  apply(m_oldMatrix, m_oldParameters);
}

void AttachEditCommand::apply(const osg::Matrixd& matrix, const AttachmentModelPar& par)
{
  m_attachment->setMatrix(matrix);
  m_attachment->rebuild(par, matrix, false, false);
  // Emitted last, so directly connected receivers find the attachment already restored.
  emit updateDragMat();
  emit updateParFromDrag();
}
