#pragma once

#include "design/DesignPrompts.h"
#include "design/DisPlayMode.h"
#include "geometry/MatrixTransformList.h"
#include "scene/DesignMode.h"
#include "scene/MouseMode.h"

#include <osg/Camera>
#include <osg/Group>
#include <osg/Image>
#include <osg/MatrixTransform>
#include <osg/Matrixd>
#include <osg/Projection>
#include <osg/Vec3d>
#include <osg/ref_ptr>
#include <osgGA/GUIEventHandler>
#include <osgViewer/GraphicsWindow>

#include <QMessageBox>
#include <QMetaObject>
#include <QOpenGLWidget>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class AnimationModelPort;
class BaseDragger;
class ClosedSurfaces;
class DesignModelPort;
class DraggerManager;
class LinearMeasure;
class PickNode;
class PickTriangle;
class QProgressDialog;
class SceneManipulator;
class SceneViewer;

// The 3D view: an OpenGL widget hosting the scene-graph viewer, the case scene, the cameras and
// the camera control. Every paint runs exactly one viewer frame; Qt input is converted to scene
// events (positions times the desktop's device pixel ratio) and handled in the next frame. The
// viewer is realized in initializeGL, so a view that is never shown needs no OpenGL at all.
// The design model asks its questions and shows its progress through the view's prompts.
class QtOSGScene
  : public QOpenGLWidget
  , public DesignPrompts
{
  Q_OBJECT

public:
  explicit QtOSGScene(QWidget* parent = nullptr);
  ~QtOSGScene() override;

  // When on, the view draws on demand: after input anywhere in the program, a finished
  // background task, a request of the scene (a throw, a redraw) and while the animation is shown;
  // nothing is drawn while nothing changes. When off the view redraws only after input in the
  // view and when asked.
  void setContinuousUpdate(bool on);
  bool continuousUpdate() const { return m_continuousUpdate; }

  // The case's unsaved-changes flag. isModified is false whenever no design or animation model
  // is under the root, whatever was set.
  void setModified(bool modified);
  bool isModified() const;
  // The flag itself, which the design model of the open case sets on its own edits; it lives as
  // long as the view.
  bool* modifiedFlag() { return &m_modified; }

  // True when a child of the root has exactly this node name ("DESIGNMODEL", "ANIMATIONMODEL").
  bool hasModel(const std::string& name) const;
  // True when one of the viewer's event handlers has exactly this object name.
  bool hasEventHandler(const std::string& name) const;

  DesignMode designMode() const { return m_designMode; }
  SceneManipulator* manipulator() const { return m_manipulator.get(); }
  SceneViewer* viewer() const { return m_viewer.get(); }
  // The pickers, the distance tool and the draggers, for the main window's pick handling, the
  // scene tree and the design commands; they live as long as the view.
  PickNode* pickNode() const { return m_pickNode.get(); }
  PickTriangle* pickTriangle() const { return m_pickTriangle.get(); }
  LinearMeasure* measure() const { return m_measure.get(); }
  DraggerManager* draggerManager() const { return m_draggerManager.get(); }
  BaseDragger* moveDragger() const { return m_moveDragger.get(); }
  BaseDragger* rotateDragger() const { return m_rotateDragger.get(); }
  BaseDragger* planeDragger() const { return m_planeDragger.get(); }
  // The untreated teeth (compare mode) and the original arch curves: child 0 upper, 1 lower.
  osg::Group* compareGroup() const { return m_compareGroup.get(); }
  osg::Group* originalCurveGroup() const { return m_originalCurveGroup.get(); }
  // The overlay camera that draws the draggers above the teeth.
  osg::Camera* draggerCamera() const { return m_draggerCamera.get(); }

  // The doors to the design and animation models of the open case, through which the view
  // shows them and its modes, trims and resets reach them. Until the open case installs its
  // own (the pointer must outlive the view, or be replaced first), inert ports stand in; null
  // puts the inert port back.
  void setDesignModelPort(DesignModelPort* port);
  void setAnimationModelPort(AnimationModelPort* port);
  DesignModelPort* designPort() const { return m_designPort; }

  // Lets the design model behind the port build the case from a case scene read from a file
  // (its root must be a group), wires the draggers to the port, shows the case and sets the home
  // view. False, with the view left as it was, when the root is not a group or the design model
  // refuses the scene; the caller reports the failure. A case already shown is cleared first.
  bool loadCase(osg::Node* caseRoot);
  // Closes the shown case: the view is left as after construction (background only, picker
  // alone among the handlers, general design mode, not modified, no continuous redraw). Safe
  // on a view without a case.
  void clearScene();
  // The camera to the top view of the whole case, the eye 2.5 bounding radii above its centre.
  void homeView();
  // The case texts kept in the design model's descriptions: the treatment opinion (sets the
  // modified flag) and the treatment time (leaves it).
  void setTreatmentOpinion(const QString& text);
  void setTreatmentTime(const QString& text);

  // Design modes (general, arch curve, attachment): each switches the pickers, the draggers and
  // the view and confirms with a tip; entering the present mode changes nothing.
  void enterGeneralMode();
  void enterCurveMode();
  void enterAttachmentMode();

  // Which jaws are shown. Showing one jaw hides a dragger that sits on the other. Each reports
  // `jawsShown`, however it was reached.
  void showAllJaws();
  void showLowerJaw();
  void showUpperJaw();

  // The scene tree's switches of the teeth whose position text (`geometry::toothPositionText`)
  // is `text`: hidden (node mask 0) or shown; locked or excluded from automatic attachments
  // by the name suffix "_locked" or "_alone" (added, or every one removed). Hiding and locking
  // first take the draggers off such a tooth. A text of no tooth changes nothing.
  void setToothHidden(const QString& text, bool f);
  void setToothLocked(const QString& text, bool f);
  void setToothAlone(const QString& text, bool f);
  // Picks the teeth of the position text as a click would: selected and announced in the
  // general and arch-curve modes, chosen for a new attachment in attachment mode.
  void selectToothByText(const QString& text);

  // The untreated teeth shown beside the design; a second enter without exit changes nothing.
  void enterCompareMode();
  void exitCompareMode();

  // The distance tool on, and off with every measurement removed. While it is on a click picks
  // measuring points only: no tooth or attachment is selected under it.
  void enterMeasureMode();
  void clearMeasurement();

  // The stage animation in place of the design: refused with a message while no tooth has
  // moved (false then); clearAnimation puts the design back.
  bool createAnimation();
  void clearAnimation();

  // Overlays, sent to whichever model is shown.
  void showArchCurve();
  void hideArchCurve();
  void showToothNumbers();
  void hideToothNumbers();
  void showStripping();
  void hideStripping();
  void showOriginalCurve();
  void hideOriginalCurve();
  // Switches the occlusal-contact display; true while it is on.
  bool runOcclusionCheck(bool on);

  // Shows the move or rotate dragger on the selected tooth or attachment; a message tells the
  // user when nothing is selected or the tooth is locked.
  void activateMoveDragger();
  void activateRotateDragger();
  // One fine step of the selected node along or about `axis` (1 X, 2 Y, 3 Z): 0.1 mm or 0.1
  // radian, up when `increase`; a tooth step past the movement limit is refused with a tip.
  void trimModel(bool increase, int axis);
  // Applies `step` (row-vector convention, in the node's parent frame) to the node and reports
  // it: for a tooth to the undo stack, the scene tree and the design; for an attachment to the
  // design's placement check.
  void applyTrimStep(const osg::Matrixd& step, osg::MatrixTransform* node);
  // Puts the selected tooth back to its untreated pose, or the selected attachment to its
  // default size and place, after the user confirms.
  void clearToothDesign();
  // Forgets a node that is leaving the scene (a deleted attachment): it leaves the selection,
  // and the draggers leave it when it was among their targets.
  void forgetNode(osg::MatrixTransform* node);
  // Drops the whole selection: picked teeth back to their colour, the pick mode kept, no
  // dragger shown.
  void resetSelection();

  // The design commands on the shown case. Each asks its question first (Yes/No, No the
  // default) and stops on No. Automatic arrangement of both jaws (refused for a missing tooth,
  // then a note that the result is a proposal); automatic attachments on every tooth, `variant`
  // 0 by movement and 1 crosses, with both jaws shown; one attachment of `shape` on the tooth
  // chosen in attachment mode, at the chosen point turned like the view or else at the centre
  // of its face; filleting every attachment not yet optimised (false when one failed); deleting
  // the selected attachment, or every attachment shown.
  void autoDesign();
  void autoAddAttachments(int variant);
  void addAttachment(int shape);
  bool optimizeAttachments();
  void deleteAttachment();
  void deleteAllAttachments();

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
  // The jaws of `mode` are shown now (the view switched them, on request or by itself).
  void jawsShown(DisPlayMode mode);

public slots:
  // Shows a floating tip over the view: "warning" or "success"; any other style shows nothing.
  void showOperateTip(const QString& style, const QString& text);
  // Sets the view's cursor: 0 select, 1 orbit, 2 pan (hot spot top left); other values change
  // nothing. The mouse buttons keep their meaning.
  void setMouseMode(MouseMode mode);
  // Puts the shown dragger back on its targets (after an undo or redo moved them).
  void updateDragMat();

protected:
  // Shows a message box over the view and returns the button chosen; tests replace it.
  QMessageBox::StandardButton showMessageBox(
    QMessageBox::Icon icon, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) override;
  // A modal progress dialog over the view for the design model's long operations.
  std::unique_ptr<QProgressDialog> createProgress(const QString& label, const QString& title,
                                                  int maximum) override;

  // The modal progress dialog of a case load, its range 0 to `maximum`; tests replace it.
  virtual std::unique_ptr<QProgressDialog> createLoadProgress(int maximum);

  void initializeGL() override;
  void paintGL() override;
  void resizeGL(int w, int h) override;
  bool event(QEvent* event) override;
  // Sees the program's input and queued calls, which is where every change of the scene starts.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  float scenePosition(double logical) const;
  // Whether the frame just drawn must be followed by another one at once.
  bool wantsAnotherFrame() const;
  static int sceneButton(Qt::MouseButton button);
  void setSelectCursor();
  osg::Camera* mainCamera() const;
  void createDraggers();
  void cullClosedBackFaces();
  void addEventHandler(osgGA::GUIEventHandler* handler);
  void removeEventHandler(osgGA::GUIEventHandler* handler);
  void setGroupVisibility(osg::Group* group, DisPlayMode mode);
  void hideDraggerOnJaw(char jaw);
  // Switches the draggers off when they sit on a tooth of this position text.
  void dropDraggerOnTooth(const QString& text);
  bool reportMissingPick();
  osg::MatrixTransform* lastPicked() const;
  // Empties the selection of picked nodes, keeping the pick mode.
  void dropPickedNodes();
  std::string currentDraggerName() const;
  void activateDragger(const std::string& name);
  void connectCase();
  void setCaseDescription(unsigned int entry, const QString& text);

  osg::ref_ptr<osgViewer::GraphicsWindowEmbedded> m_graphicsWindow;
  osg::ref_ptr<SceneViewer> m_viewer;
  osg::ref_ptr<osg::Group> m_root;
  osg::ref_ptr<osg::Projection> m_background;
  osg::ref_ptr<osg::Group> m_compareGroup;
  osg::ref_ptr<osg::Group> m_originalCurveGroup;
  osg::ref_ptr<osg::Camera> m_hudCamera;
  osg::ref_ptr<PickNode> m_pickNode;
  osg::ref_ptr<PickTriangle> m_pickTriangle;
  osg::ref_ptr<LinearMeasure> m_measure;
  osg::ref_ptr<DraggerManager> m_draggerManager;
  osg::ref_ptr<SceneManipulator> m_manipulator;
  osg::ref_ptr<BaseDragger> m_moveDragger;
  osg::ref_ptr<BaseDragger> m_rotateDragger;
  osg::ref_ptr<BaseDragger> m_planeDragger;
  osg::ref_ptr<osg::Camera> m_draggerCamera;
  std::unique_ptr<DesignModelPort> m_inertDesignPort;
  std::unique_ptr<AnimationModelPort> m_inertAnimationPort;
  DesignModelPort* m_designPort = nullptr;
  // The wiring of the draggers to a loaded case, undone when it is closed.
  std::vector<QMetaObject::Connection> m_caseConnections;
  AnimationModelPort* m_animationPort = nullptr;
  // The shown case's closed teeth, which the view draws without their hidden back faces.
  std::shared_ptr<ClosedSurfaces> m_closedSurfaces;
  double m_pixelRatio = 1.0;
  bool m_modified = false;
  DesignMode m_designMode = GeneralDesignMode;
  bool m_continuousUpdate = false;
};
