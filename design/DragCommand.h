#pragma once

#include <osg/MatrixTransform>
#include <osg/Matrixd>
#include <osg/ref_ptr>

#include <QObject>
#include <QString>
#include <QUndoCommand>

// One dragger move or fine step of a tooth, an attachment or an arch-curve control point, as an
// undo step. The move has already happened when the command is made: it reads the node's
// present matrix as the new state and is given the old one. The first redo (the stack's, on
// push) only sets the text until `setSkipFirstRedo(false)`. The command holds a counted
// reference to its node, so undoing the move of a node the scene has dropped since is harmless.
// Undo and redo of a tooth announce the refresh of its arch curve, gum and movement values; for
// attachments and control points only the draggers are re-placed. A null node makes a command
// that does nothing.
class DragCommand
  : public QObject
  , public QUndoCommand
{
  Q_OBJECT

public:
  DragCommand(osg::MatrixTransform* movedGeode, osg::Matrixd& movedFromMatrix,
              QUndoCommand* parent);

  void undo() override;
  void redo() override;
  void setSkipFirstRedo(bool skip) { m_skipFirstRedo = skip; }

signals:
  // A tooth (node name s) now stands at distance m (mm) and largest angle r (radians).
  void updateCosine(QString s, double m, double r);
  void updateGeneralCurve(osg::MatrixTransform* mt);
  void updateNurbsSurface(QString s, osg::Matrixd m);
  void updateDragMat();

private:
  void setCommandText();
  void applyMatrix(const osg::Matrixd& matrix);

  osg::ref_ptr<osg::MatrixTransform> m_node;
  osg::Matrixd m_newMatrix;
  osg::Matrixd m_oldMatrix;
  bool m_skipFirstRedo = true;
};
