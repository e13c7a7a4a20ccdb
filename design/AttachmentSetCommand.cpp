/*
 * Swaps whole sets of attachments for undo and redo: each direction only emits a stored snapshot,
 * and whoever is connected puts it back.
 */
#include "design/AttachmentSetCommand.h"

AttachmentSetCommand::AttachmentSetCommand(const QString& text, const AttachmentSnapshot& before,
                                           const AttachmentSnapshot& after, QUndoCommand* parent)
  : QUndoCommand(text, parent)
  , m_before(before)
  , m_after(after)
{}

void AttachmentSetCommand::redo()
{
  if (m_skipFirstRedo)
    return;
  emit restoreAttachments(m_after);
}

void AttachmentSetCommand::undo()
{
  emit restoreAttachments(m_before);
}
