#pragma once

#include "geometry/MatrixTransformList.h"

#include <osg/MatrixTransform>
#include <osg/Matrixd>

#include <QObject>
#include <QString>
#include <QUndoCommand>

#include <vector>

// The automatic arrangement of all teeth as one undo step. Made after the arrangement: the
// teeth's present matrices are the new state, the given matrices (in list order) the old one.
// The command copies the list, so it keeps every tooth alive while it lives. The first redo
// only sets the text until `setSkipFirstRedo(false)`. Undo and redo re-place every listed tooth,
// locked and end teeth included, announce each tooth's movement and curve, then one gum
// refresh. A tooth without a recorded old matrix keeps its place on undo.
class AutoDesignCommand
  : public QObject
  , public QUndoCommand
{
  Q_OBJECT

public:
  AutoDesignCommand(MatrixTransformList* geodelist, std::vector<osg::Matrixd>& matGroup,
                    QUndoCommand* parent);

  void undo() override;
  void redo() override;
  void setSkipFirstRedo(bool skip) { m_skipFirstRedo = skip; }

signals:
  void updateCosine(QString s, double m, double r);
  void updateAutoDesign();
  void updateGeneralCurve(osg::MatrixTransform* mt);

private:
  void applyMatrices(const std::vector<osg::Matrixd>& matrices);
  void applyToothMatrix(osg::MatrixTransform* tooth, const osg::Matrixd& matrix);

  MatrixTransformList m_teeth;
  std::vector<osg::Matrixd> m_oldMatrices;
  std::vector<osg::Matrixd> m_newMatrices;
  bool m_skipFirstRedo = true;
};
