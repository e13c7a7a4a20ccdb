#pragma once

#include "design/AttachmentSnapshot.h"

#include <QObject>
#include <QString>
#include <QUndoCommand>

// Attachments added (by hand or automatically) or deleted, one or all, or one edited as the
// working stage's own copy, as one undo step. The
// change has already happened when the command is made: it is given the attachments of every
// tooth from before and after it. The first redo (the stack's, on push) only sets the text until
// `setSkipFirstRedo(false)`. Undo and redo ask for the one or the other to be put back through
// `restoreAttachments`, which the design model does and records for the working stage.
class AttachmentSetCommand
  : public QObject
  , public QUndoCommand
{
  Q_OBJECT

public:
  AttachmentSetCommand(const QString& text, const AttachmentSnapshot& before,
                       const AttachmentSnapshot& after, QUndoCommand* parent);

  void undo() override;
  void redo() override;
  void setSkipFirstRedo(bool skip) { m_skipFirstRedo = skip; }

signals:
  void restoreAttachments(const AttachmentSnapshot& snapshot);

private:
  AttachmentSnapshot m_before;
  AttachmentSnapshot m_after;
  bool m_skipFirstRedo = true;
};
