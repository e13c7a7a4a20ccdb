#pragma once

#include <osg/MatrixTransform>
#include <osg/Matrixd>
#include <osg/Vec3d>
#include <osg/ref_ptr>

#include <QObject>
#include <QString>
#include <QUndoCommand>

// The move of an arch-curve control point (box) and of the tooth it carried, as one undo step.
// Made after the move: the present matrices of box and tooth are the new state, the given ones
// the old. Box and tooth are held by counted references; either may be null and is then
// skipped. The first redo only sets the text until `setSkipFirstRedo(false)`. Undo and redo put
// the box back on the curve (`updateProjectCurve`, world centre of the box), announce the
// tooth's curve, gum and movement values, and ask for the dragger to follow the box.
class CurveDesignCommand
  : public QObject
  , public QUndoCommand
{
  Q_OBJECT

public:
  CurveDesignCommand(osg::MatrixTransform* geode, osg::Matrixd& oldGeodeMat,
                     osg::MatrixTransform* box, osg::Matrixd& oldBoxMat, QUndoCommand* parent);

  void undo() override;
  void redo() override;
  void setSkipFirstRedo(bool skip) { m_skipFirstRedo = skip; }

signals:
  void updateProjectCurve(QString s, osg::Vec3d point);
  void updateCosine(QString s, double m, double r);
  void updateGeneralCurve(osg::MatrixTransform* mt);
  void updateNurbsSurface(QString s, osg::Matrixd m);
  void updateDragMat();

private:
  void apply(const osg::Matrixd& boxMatrix, const osg::Matrixd& toothMatrix);
  void emitToothUpdates();

  osg::ref_ptr<osg::MatrixTransform> m_box;
  osg::Matrixd m_newBoxMatrix;
  osg::Matrixd m_oldBoxMatrix;
  osg::ref_ptr<osg::MatrixTransform> m_tooth;
  osg::Matrixd m_oldToothMatrix;
  osg::Matrixd m_newToothMatrix;
  bool m_skipFirstRedo = true;
};
