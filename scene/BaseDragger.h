#pragma once

#include <osg/Camera>
#include <osg/MatrixTransform>
#include <osg/Matrixd>
#include <osg/Vec3d>
#include <osg/observer_ptr>
#include <osgManipulator/Dragger>

#include <QObject>
#include <QString>

// The common part of the view's three draggers (move, rotate, and the plane dragger of the arch
// curve): a composite dragger that picks its handles through its own overlay camera, starts a
// drag with the left button only, and reports drag steps and finished drags with Qt signals.
// The motion itself reaches the target nodes through the transform callbacks the dragger
// manager attaches; this class only reports. All signals are emitted synchronously from handle.
class BaseDragger
  : public QObject
  , public osgManipulator::CompositeDragger
{
  Q_OBJECT

public:
  BaseDragger();

  const char* className() const override { return "BaseDragger"; }

  // The camera the pick ray is cast into (the overlay camera drawing the draggers); the view's
  // camera is used once it is gone.
  void setDraggerCamera(osg::Camera* camera);

  bool handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa) override;
  bool handle(const osgManipulator::PointerInfo& pointer, const osgGA::GUIEventAdapter& ea,
              osgGA::GUIActionAdapter& aa) override;
  void setupDefaultGeometry() override {}

  // The node the last drag moved and its matrix when that drag began.
  osg::MatrixTransform* movedGeode() const { return m_movedGeode.get(); }
  const osg::Matrixd& movedFromMatrix() const { return m_movedFromMatrix; }

  // Whether a released tooth stands close enough to the movement limit for a warning: its mesh
  // centre `centre` lies 4 mm or more from its reference point `reference` along any one axis
  // (not in space), or its largest rotation angle reaches 40 degrees (`angleRad`, radians).
  static bool nearMoveLimit(const osg::Vec3d& centre, const osg::Vec3d& reference, double angleRad);

signals:
  // A tooth was released away from where the drag began.
  void geodeDraged(osg::MatrixTransform* movedGeode, osg::Matrixd& movedFromMatrix);
  // The released tooth's distance from its reference point (mm) and largest angle (radians).
  void updateCosine(QString s, double m, double r);
  // The released tooth's new matrix.
  void updateNurbsSurface(QString s, osg::Matrixd m);
  // A drag step moved a tooth.
  void updateGeneralCurve(osg::MatrixTransform* movedGeode);
  // A drag step moved an arch-curve point, now centred at `point`.
  void updateProjectCurve(QString s, osg::Vec3d point);
  // An arch-curve point was released.
  void updateDesign(osg::MatrixTransform* movedGeode, osg::Matrixd& movedFromMatrix);
  // A floating tip for the view.
  void showOperateTip(QString style, QString text);
  // An attachment was released.
  void updateAttachment(osg::MatrixTransform* movedGeode, osg::Matrixd& movedFromMatrix);

protected:
  ~BaseDragger() override;

  // Whether the handle is drawn at the world point, seen through `view`; a handle that clips
  // part of itself away refuses presses there.
  virtual bool drawnAt(const osg::Vec3d& world, const osg::Matrixd& view) const;

private:
  bool press(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa, osg::Camera* camera);
  void reportStep();
  void reportRelease();
  bool activationPermitted(const osgGA::GUIEventAdapter& ea);

  osg::observer_ptr<osg::Camera> m_draggerCamera;
  osg::Matrixd m_movedFromMatrix;
  osg::observer_ptr<osg::MatrixTransform> m_movedGeode;
};
