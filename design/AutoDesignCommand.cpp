/*
 * Switches a set of teeth between two lists of matrices, paired with the teeth by index. The
 * constructor copies one list and reads the other from the teeth, so later moves change neither.
 * Undo and redo share applyMatrices, each handing it its own list.
 */
#include "design/AutoDesignCommand.h"

#include "design/toothMovement.h"

#include <algorithm>

AutoDesignCommand::AutoDesignCommand(MatrixTransformList* geodelist,
                                     std::vector<osg::Matrixd>& matGroup, QUndoCommand* parent)
  : QUndoCommand(parent)
  , m_oldMatrices(matGroup)
{
  if (geodelist)
    m_teeth = *geodelist;
  m_newMatrices.reserve(m_teeth.size());
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_teeth)
    m_newMatrices.push_back(tooth->getMatrix());
}

void AutoDesignCommand::redo()
{
  setText(QStringLiteral("自动排列牙齿"));
  if (m_skipFirstRedo)
    return;
  applyMatrices(m_newMatrices);
}

void AutoDesignCommand::undo()
{
  applyMatrices(m_oldMatrices);
  setText(QStringLiteral("自动排列牙齿"));
}

void AutoDesignCommand::applyMatrices(const std::vector<osg::Matrixd>& matrices)
{
  // The old matrices come from the arrangement's signal; a shorter list must not read past its
  // end, so teeth beyond it are left where they are.
  const std::size_t count = std::min(m_teeth.size(), matrices.size());
  for (std::size_t i = 0; i < count; ++i)
    applyToothMatrix(m_teeth[i].get(), matrices[i]);
  // Sent once after the loop, even when no tooth was moved, so receivers find the whole list
  // applied.
  emit updateAutoDesign();
}

void AutoDesignCommand::applyToothMatrix(osg::MatrixTransform* tooth, const osg::Matrixd& matrix)
{
  tooth->setMatrix(matrix);
  // toothMovement is given only the node, so the new matrix has to be set first.
  const design::ToothMovement movement = design::toothMovement(*tooth);
  emit updateCosine(QString::fromStdString(tooth->getName()), movement.distance, movement.angle);
  emit updateGeneralCurve(tooth);
}
