#pragma once

#include "scene/DesignMode.h"
#include "scene/DisPlayMode.h"
#include "geometry/MatrixTransformList.h"
#include "scene/MouseMode.h"

#include <osg/Camera>
#include <osg/Group>
#include <osg/Image>
#include <osg/MatrixTransform>
#include <osg/Matrixd>
#include <osg/Projection>
#include <osg/Vec3d>
#include <osg/ref_ptr>
#include <osgViewer/GraphicsWindow>

#include <QOpenGLWidget>
#include <QString>

#include <string>
#include <vector>

class OSGAnimationModel;
class OSGDesignModel;
class SceneManipulator;
class SceneViewer;

// The 3D view: an OpenGL widget hosting the scene-graph viewer, the case scene, the cameras and
// the camera control. Every paint runs exactly one viewer frame; Qt input is converted to scene
// events (positions times the desktop's device pixel ratio) and handled in the next frame. The
// viewer is realized in initializeGL, so a view that is never shown needs no OpenGL at all.
class QtOSGScene : public QOpenGLWidget
{
  Q_OBJECT

public:
  explicit QtOSGScene(QWidget* parent = nullptr);
  ~QtOSGScene() override;

  // When on, every paint schedules the next one (continuous redraw); when off the view redraws
  // after input and when asked.
  void setContinuousUpdate(bool on);
  bool continuousUpdate() const { return m_continuousUpdate; }

  // The case's unsaved-changes flag. isModified is false whenever no design or animation model
  // is under the root, whatever was set.
  void setModified(bool modified);
  bool isModified() const;

  // True when a child of the root has exactly this node name ("DESIGNMODEL", "ANIMATIONMODEL").
  bool hasModel(const std::string& name) const;
  // True when one of the viewer's event handlers has exactly this object name.
  bool hasEventHandler(const std::string& name) const;

  DesignMode designMode() const { return m_designMode; }
  OSGDesignModel* designModel() const { return m_designModel.get(); }
  OSGAnimationModel* animationModel() const { return m_animationModel.get(); }
  SceneManipulator* manipulator() const { return m_manipulator.get(); }
  SceneViewer* viewer() const { return m_viewer.get(); }

  // Installs a capture on the main camera and returns the image it fills at the end of every
  // frame drawn from now on (RGBA, bottom row first, the size of the view in device pixels). A
  // frame is requested at once, so the image fills without continuous redraw; it stays empty
  // until that frame is drawn. A second call replaces the first capture. The caller keeps a
  // reference and calls removeCaptureCallback when done.
  osg::Image* captureScreen();
  // Removes the capture, if any.
  void removeCaptureCallback();

  // Turns a fresh view into a print preview of `model`: the model with the background, the
  // axes and a grid reaching about the model's radius, optimised, seen from the top with the
  // eye 2.5 radii above the model's centre; zoom limits from 0.6 radii.
  void setPreviewModel(osg::Node* model);
  // The camera's current orientation: its view-to-world matrix without translation.
  osg::Matrixd viewRotation() const;
  // The world point of the nearest surface under the widget position (x, y), y counted from the
  // top, in widget coordinates. (0, 0, 0) when nothing is hit; `hit` (when given) tells a miss
  // from a hit at the origin.
  osg::Vec3d pickWorldPoint(int x, int y, bool* hit = nullptr) const;

  // Mouse handlers, reachable from outside because overlays forward their events unchanged.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

signals:
  // What the view reports to the main window: a trim step or a cleared design moved a tooth
  // (from movedFromMatrix), a tooth's distance (mm) and largest angle (radians), a cleared
  // tooth, the relayed arrangement and arch-curve edits of the design model, and a request to
  // show one jaw (1) or both (2).
  void trimDraged(osg::MatrixTransform* movedGeode, osg::Matrixd& movedFromMatrix);
  void updateCosine(QString s, double m, double r);
  void clearCosine(QString s);
  void autoDesignFinished(MatrixTransformList* geodelist, std::vector<osg::Matrixd>& matGroup);
  void curveDesignFinished(osg::MatrixTransform* geode, osg::Matrixd& oldGeodeMat,
                           osg::MatrixTransform* box, osg::Matrixd& oldBoxMat);
  void changeDisplayMode(DisPlayMode mode);

public slots:
  // Shows a floating tip over the view: "warning" or "success"; any other style shows nothing.
  void showOperateTip(const QString& style, const QString& text);
  // Sets the view's cursor: 0 select, 1 orbit, 2 pan (hot spot top left); other values change
  // nothing. The mouse buttons keep their meaning.
  void setMouseMode(MouseMode mode);

protected:
  void initializeGL() override;
  void paintGL() override;
  void resizeGL(int w, int h) override;
  bool event(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  float scenePosition(double logical) const;
  static int sceneButton(Qt::MouseButton button);
  void setSelectCursor();
  osg::Camera* mainCamera() const;

  osg::ref_ptr<osgViewer::GraphicsWindowEmbedded> m_graphicsWindow;
  osg::ref_ptr<SceneViewer> m_viewer;
  osg::ref_ptr<osg::Group> m_root;
  osg::ref_ptr<osg::Projection> m_background;
  osg::ref_ptr<osg::Group> m_compareGroup;
  osg::ref_ptr<osg::Group> m_originalCurveGroup;
  osg::ref_ptr<OSGDesignModel> m_designModel;
  osg::ref_ptr<OSGAnimationModel> m_animationModel;
  osg::ref_ptr<osg::Camera> m_hudCamera;
  osg::ref_ptr<SceneManipulator> m_manipulator;
  double m_pixelRatio = 1.0;
  bool m_modified = false;
  DesignMode m_designMode = GeneralDesignMode;
  bool m_continuousUpdate = false;
};
