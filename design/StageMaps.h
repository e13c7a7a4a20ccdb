#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// One stage's tooth poses: each tooth node name to its 4×4 matrix as 16 values in the scene-graph
// library's storage order (row by row, translation in 12-14). Teeth only.
using StageMatrixMap = QMap<QString, QVector<double>>;

// One stage's attachments: each tooth node name to the names of its attachment children shown
// in that stage (an empty list for a tooth without any).
using StageAttachmentMap = QMap<QString, QStringList>;

// Every stored stage by `stageKey`. Walk them in stage order (`stages::stageKeysInOrder`), never
// in the maps' own text order, which puts stage 10 before stage 9.
using StageMatrices = QMap<QString, StageMatrixMap>;
using StageAttachments = QMap<QString, StageAttachmentMap>;

namespace stages {

// The names of the attachments that any stage of `stages` lists for the tooth named `tooth`.
// Inline: the design model asks it of the stored stages without linking the stage code.
inline QSet<QString> attachmentsListed(const StageAttachments& stages, const QString& tooth)
{
  QSet<QString> listed;
  for (const StageAttachmentMap& stage : stages) {
    for (const QString& name : stage.value(tooth))
      listed.insert(name);
  }
  return listed;
}

} // namespace stages
