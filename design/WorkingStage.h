#pragma once

#include "design/StageMaps.h"
#include "geometry/MatrixTransformList.h"

// The last stage of the open case, the one being edited, kept apart from the stored stages: the
// stage maps hold every stage but the last, whose poses and attachments live only here until a
// save or a report puts them in for their duration. The stage tabs own one; the design model
// records into it after every change and the case scene export reads it.
class WorkingStage
{
public:
  // Records the teeth of `designTeeth` (the design model's list, or null for none). The maps
  // (owned by the main window) and the list must outlive this object.
  WorkingStage(StageMatrices* stageMatrices, StageAttachments* stageAttachments,
               const MatrixTransformList* designTeeth);

  // Copies the design's teeth as they stand into the working copy: every tooth's matrix and the
  // names of its shown attachments. Entries of teeth no longer in the design stay.
  void captureCurrentStage();

  // With `add`, puts the working copy into both stage maps under `lastKey` (the key of the last
  // tab), replacing what was there; without, takes that key out of both maps again.
  void commitCurrentStage(const QString& lastKey, bool add);

  // The same with two empty maps in place of the working copy: a saved case stores the last
  // stage's name only, its content travels in the case scene.
  void commitEmptyStage(const QString& lastKey, bool add);

  // Keeps the stages pointing at a tooth whose node was renamed (locked, unlocked, excluded):
  // its entries move from `from` to `to` in the working copy and in every stored stage.
  void renameTooth(const QString& from, const QString& to);

  // The names of the attachments that a stored stage, one before this, lists for the tooth named
  // `tooth`. What the working stage does to them must leave those stages as they are.
  // Inline, as the design model asks it.
  QSet<QString> earlierAttachments(const QString& tooth) const
  {
    return stages::attachmentsListed(*m_stageAttachments, tooth);
  }

  StageMatrixMap workingMatrices;
  StageAttachmentMap workingAttachments;

private:
  StageMatrices* m_stageMatrices = nullptr;
  StageAttachments* m_stageAttachments = nullptr;
  const MatrixTransformList* m_designTeeth = nullptr;
};
