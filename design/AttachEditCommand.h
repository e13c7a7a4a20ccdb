#pragma once

#include "design/AttachmentModelPar.h"
#include "design/OSGAttachmentModel.h"

#include <osg/Matrixd>
#include <osg/ref_ptr>

#include <QObject>
#include <QString>
#include <QUndoCommand>

#include <string>

// One change of an attachment's place or size (a drag, a reset, an edit in the size editor) as
// an undo step. The change has already happened when the command is made: it reads the
// attachment's present matrix and parameters as the new state and is given the old ones. The
// first redo (the stack's, on push) only sets the text until `setSkipFirstRedo(false)`. Undo and
// redo put matrix and parameters back and rebuild the body; a rebuild that fails leaves the old
// body with the restored matrix, as the edit itself had once been accepted. The command holds a
// counted reference to its attachment, so an attachment deleted since stays valid to restore.
class AttachEditCommand
  : public QObject
  , public QUndoCommand
{
  Q_OBJECT

public:
  AttachEditCommand(OSGAttachmentModel* movedGeode, osg::Matrixd& movedFromMatrix,
                    AttachmentModelPar& editFromPar, QUndoCommand* parent);

  // The undo text of an edit of the attachment named `attachmentName`, "调整<tooth>附件".
  static QString textFor(const std::string& attachmentName);

  void undo() override;
  void redo() override;
  void setSkipFirstRedo(bool skip) { m_skipFirstRedo = skip; }

signals:
  void updateDragMat();
  // The size editor is to show the parameters of its attachment again.
  void updateParFromDrag();

private:
  void setCommandText();
  void apply(const osg::Matrixd& matrix, const AttachmentModelPar& par);

  osg::ref_ptr<OSGAttachmentModel> m_attachment;
  osg::Matrixd m_oldMatrix;
  osg::Matrixd m_newMatrix;
  AttachmentModelPar m_oldParameters;
  AttachmentModelPar m_newParameters;
  bool m_skipFirstRedo = true;
};
