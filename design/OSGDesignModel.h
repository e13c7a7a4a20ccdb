#pragma once

#include "scene/DisPlayMode.h"
#include "geometry/MatrixTransformList.h"

#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/Matrixd>

#include <QObject>
#include <QString>

#include <vector>

class QtOSGScene;

// The treatment design of the open case: a Qt object that sends the design signals, and the
// scene group "DESIGNMODEL" that the 3D view hangs under its root while a case is designed.
// The view creates exactly one and keeps it for its whole life; a case fills it and closing the
// case empties it. As a scene node it behaves as a plain group.
class OSGDesignModel
  : public QObject
  , public osg::Group
{
  Q_OBJECT

public:
  // An empty design for `scene`. Its own edits set `*modifiedFlag` (the view's flag) to true;
  // both pointers must outlive the model.
  OSGDesignModel(QtOSGScene* scene, bool* modifiedFlag);

  // Which jaws are shown; both after construction.
  DisPlayMode displayMode() const { return m_displayMode; }

signals:
  // A tooth (node name s) moved: distance m (mm) and largest rotation angle r (radians).
  void updateCosine(QString s, double m, double r);
  // An automatic arrangement moved the teeth; matGroup holds their matrices before it.
  void autoDesignFinished(MatrixTransformList* geodelist, std::vector<osg::Matrixd>& matGroup);
  // An arch-curve control point (box) and its tooth (geode) moved from the given matrices.
  void curveDesignFinished(osg::MatrixTransform* geode, osg::Matrixd& oldGeodeMat,
                           osg::MatrixTransform* box, osg::Matrixd& oldBoxMat);
  // A floating tip for the view: style "warning" or "success".
  void showOperateTip(QString style, QString text);
  // The draggers are to be placed on their targets again.
  void updateDragMat();

protected:
  ~OSGDesignModel() override;

private:
  QtOSGScene* m_scene = nullptr;
  bool* m_modifiedFlag = nullptr;
  DisPlayMode m_displayMode = BothJaws;
};
