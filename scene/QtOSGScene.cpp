/*
 * Embeds an OpenSceneGraph viewer in a Qt OpenGL widget. Qt input is translated into the embedded
 * window's event queue, and the viewer works through that queue when paintGL draws a frame. Frames
 * are drawn on demand: input asks for one, and after a paint another follows only in continuous
 * mode and while something still needs it. The constructor sets up cameras, draggers and handlers
 * around a plain background, and setPreviewModel later swaps in the full scene. The OpenGL context
 * exists only from initializeGL on, which decides where the viewer is realized and how it is torn
 * down.
 */
#include "scene/QtOSGScene.h"

#include <QCoreApplication>

#include "scene/AnimationModelPort.h"
#include "scene/BackFaceCullVisitor.h"
#include "scene/BaseDragger.h"
#include "scene/CaptureDrawCallback.h"
#include "scene/ClosedSurfaces.h"
#include "scene/DesignModelPort.h"
#include "scene/DraggerManager.h"
#include "scene/LinearMeasure.h"
#include "scene/OperateTip.h"
#include "scene/PickNode.h"
#include "scene/PickTriangle.h"
#include "scene/SceneManipulator.h"
#include "scene/SceneViewer.h"
#include "scene/TemplateMoveDragger.h"
#include "scene/TemplatePlaneDragger.h"
#include "scene/TemplateRotateDragger.h"
#include "scene/createAxisNode.h"
#include "scene/createBackground.h"
#include "scene/createGridNode.h"
#include "styles/svgPixmaps.h"

#include <osg/DisplaySettings>
#include <osg/Multisample>
#include <osgManipulator/RotateCylinderDragger>
#include <osgManipulator/RotateSphereDragger>
#include <osgManipulator/Translate1DDragger>
#include <osgManipulator/Translate2DDragger>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>
#include <osgUtil/Optimizer>
#include <osgViewer/Renderer>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr double fieldOfViewDeg = 30.0;
constexpr double nearPlaneMm = 1.0;
constexpr double farPlaneMm = 1000.0;
constexpr int multiSamples = 4;
constexpr float backgroundGrey = 180.0f / 255.0f;
constexpr double hudWidth = 800.0;
constexpr double hudHeight = 600.0;
constexpr unsigned int allNodeMasks = 0xffffffffu;
// Distance of the home eye point from the model's centre, in bounding radii. With the 30 degree
// vertical field of view it shows 2.5 x tan 15°, about 0.67 radii, above and below the centre.
constexpr double homeDistanceRadii = 2.5;
constexpr double zoomReferenceRadii = 0.6;
constexpr double gridUnitMm = 3.0;
constexpr int topView = 2;
constexpr unsigned int draggerIntersectionMask = 2;
constexpr unsigned int draggerCameraOrder = 2;

using MoveDragger =
  TemplateMoveDragger<osgManipulator::Translate1DDragger, osgManipulator::Translate2DDragger>;
using RotateDragger =
  TemplateRotateDragger<osgManipulator::RotateCylinderDragger, osgManipulator::RotateSphereDragger>;
using PlaneDragger =
  TemplatePlaneDragger<osgManipulator::Translate1DDragger, osgManipulator::Translate2DDragger>;

// Device pixels per logical pixel of the primary screen. Without a screen it is 1.0, so positions
// pass through unscaled.
double desktopPixelRatio()
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->devicePixelRatio() : 1.0;
}

// The virtual size covers all screens that form one desktop, so two 1920 wide screens side by side
// give 3840.
int desktopWidth()
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->virtualSize().width() : 0;
}

} // namespace

// The two port pointers start at placeholder objects owned by the view, so code such as
// wantsAnotherFrame can call through them without a null check.
QtOSGScene::QtOSGScene(QWidget* parent)
  : QOpenGLWidget(parent)
  , m_graphicsWindow(new osgViewer::GraphicsWindowEmbedded(x(), y(), width(), height()))
  , m_viewer(new SceneViewer)
  , m_root(new osg::Group)
  , m_background(new osg::Projection)
  , m_compareGroup(new osg::Group)
  , m_originalCurveGroup(new osg::Group)
  , m_hudCamera(new osg::Camera)
  , m_pickNode(new PickNode)
  , m_pickTriangle(new PickTriangle)
  , m_measure(new LinearMeasure)
  , m_draggerManager(new DraggerManager)
  , m_manipulator(new SceneManipulator(osgGA::StandardManipulator::UPDATE_MODEL_SIZE |
                                       osgGA::StandardManipulator::PROCESS_MOUSE_WHEEL))
  , m_moveDragger(new MoveDragger)
  , m_rotateDragger(new RotateDragger)
  , m_planeDragger(new PlaneDragger)
  , m_draggerCamera(new osg::Camera)
  , m_inertDesignPort(std::make_unique<DesignModelPort>())
  , m_inertAnimationPort(std::make_unique<AnimationModelPort>())
  , m_designPort(m_inertDesignPort.get())
  , m_animationPort(m_inertAnimationPort.get())
  , m_closedSurfaces(std::make_shared<ClosedSurfaces>())
  , m_pixelRatio(desktopPixelRatio())
{
  osg::Camera* camera = mainCamera();
  camera->setViewport(0, 0, width(), height());
  // The height is raised to at least 1, because a widget without height would divide by zero here.
  camera->setProjectionMatrixAsPerspective(
    fieldOfViewDeg, static_cast<double>(width()) / std::max(height(), 1), nearPlaneMm, farPlaneMm);
  camera->setGraphicsContext(m_graphicsWindow.get());
  // These display settings are shared by the whole process, not kept per view.
  osg::DisplaySettings::instance()->setNumMultiSamples(multiSamples);

  // The dragger camera gets its context, viewport and handles here, before it joins the viewer as
  // a slave further down.
  createDraggers();
  cullClosedBackFaces();
  m_pickNode->setPickMode(GeneralDesignMode);
  // With throwing allowed, the camera would go on moving after the mouse is released in mid-drag.
  m_manipulator->setAllowThrow(false);

  // The HUD camera draws nothing in this program; it is kept with its set-up for overlays.
  const int desktop = desktopWidth();
  m_hudCamera->setProjectionMatrixAsOrtho2D(0.0, hudWidth, 0.0, hudHeight);
  m_hudCamera->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
  m_hudCamera->setRenderOrder(osg::Camera::POST_RENDER, 0);
  m_hudCamera->setClearMask(GL_DEPTH_BUFFER_BIT);
  m_hudCamera->setAllowEventFocus(false);
  m_hudCamera->setViewMatrix(osg::Matrix::identity());
  // Width and height both come from the desktop width and keep the 4:3 shape of the 800 by 600
  // projection: 1920 gives a viewport of 2560 by 1920.
  m_hudCamera->setViewport(0, 0, 4 * desktop / 3, desktop);
  m_root->addChild(m_hudCamera.get());

  auto multisample = osg::ref_ptr<osg::Multisample>(new osg::Multisample);
  multisample->setCoverage(1.0f);
  multisample->setInvert(true);
  m_root->getOrCreateStateSet()->setAttributeAndModes(multisample.get(), osg::StateAttribute::ON);

  m_background =
    scene::createBackground(osg::Vec4(backgroundGrey, backgroundGrey, backgroundGrey, 1.0f));

  m_viewer->setThreadingModel(osgViewer::ViewerBase::SingleThreaded);
  // Escape cancels a half-done measurement; the library would take it (and the window's close
  // event) as the end of the viewer, after which no frame is ever drawn again.
  m_viewer->setKeyEventSetsDone(0);
  m_viewer->setQuitEventSetsDone(false);
  // The identity offsets make the slave follow the main camera's view and projection. The final
  // false keeps it on its own children, the draggers; with true it would draw the viewer's scene
  // data instead.
  m_viewer->addSlave(m_draggerCamera.get(), osg::Matrixd::identity(), osg::Matrixd::identity(),
                     false);
  m_viewer->addEventHandler(m_pickNode.get());
  m_viewer->setCameraManipulator(m_manipulator.get(), true);
  // Until a model is set, the viewer shows the background alone; m_root is prepared but not yet
  // attached.
  m_viewer->setSceneData(m_background.get());

  setSelectCursor();
  // Without tracking, Qt delivers move events only while a button is held, and the scene could not
  // react to plain hovering.
  setMouseTracking(true);
  // Escape reaches the view once it has been clicked.
  setFocusPolicy(Qt::ClickFocus);
  setStyleSheet(QStringLiteral("QWidget{font-family:微软雅黑;}"));

  connect(m_moveDragger.get(), &BaseDragger::showOperateTip, this, &QtOSGScene::showOperateTip);
  connect(m_rotateDragger.get(), &BaseDragger::showOperateTip, this, &QtOSGScene::showOperateTip);

  // A filter on the application object sees the events of the other widgets and objects too;
  // eventFilter uses this to redraw after changes made elsewhere.
  QCoreApplication::instance()->installEventFilter(this);
}

void QtOSGScene::createDraggers()
{
  // Drawn after the teeth with a fresh depth buffer, so the handles are never hidden by them.
  m_draggerCamera->setClearMask(GL_DEPTH_BUFFER_BIT);
  m_draggerCamera->setRenderOrder(osg::Camera::POST_RENDER, draggerCameraOrder);
  m_draggerCamera->setAllowEventFocus(true);
  m_draggerCamera->setViewport(0, 0, width(), height());
  m_draggerCamera->setGraphicsContext(m_graphicsWindow.get());
  m_draggerCamera->addChild(m_draggerManager->getSwitch());

  const std::pair<BaseDragger*, const char*> draggers[] = {
    { m_moveDragger.get(), "_mMoveDragger" },
    { m_rotateDragger.get(), "_mRotateDragger" },
    { m_planeDragger.get(), "plane" },
  };
  // All draggers are fully set up in this pass before any of them is handed to the manager in the
  // next one.
  for (const auto& [dragger, name] : draggers) {
    dragger->setName(name);
    dragger->setIntersectionMask(draggerIntersectionMask);
    dragger->setDraggerCamera(m_draggerCamera.get());
    dragger->setupDefaultGeometry();
    dragger->setHandleEvents(true);
  }
  for (const auto& entry : draggers)
    m_draggerManager->addDragger(entry.first, false);
  m_draggerManager->clearSelection();
}

void QtOSGScene::cullClosedBackFaces()
{
  // Both of the main camera's scene views (the library alternates them) cull through the same
  // list of surfaces.
  auto* renderer = dynamic_cast<osgViewer::Renderer*>(mainCamera()->getRenderer());
  // Without the expected renderer the library's own culling stays in place.
  if (!renderer)
    return;
  // Each view gets its own visitor, built from the one it replaces, while the surface list is
  // shared, so one change to the list reaches both.
  for (unsigned int i = 0; i < 2; ++i) {
    osgUtil::SceneView* view = renderer->getSceneView(i);
    if (view && view->getCullVisitor())
      view->setCullVisitor(new BackFaceCullVisitor(*view->getCullVisitor(), m_closedSurfaces));
  }
}

QtOSGScene::~QtOSGScene()
{
  if (!context()) {
    // Never drawn: nothing of this view lives in OpenGL, and without a context the library's
    // clean-up would call OpenGL all the same.
    mainCamera()->setGraphicsContext(nullptr);
    // Both cameras must let go of the window before they are destroyed, or their clean-up would
    // still find it.
    m_draggerCamera->setGraphicsContext(nullptr);
    m_viewer = nullptr;
    m_draggerCamera = nullptr;
    return;
  }
  // The viewer and the dragger camera release their OpenGL objects when they go; these belong
  // to this widget's context.
  makeCurrent();
  // The viewer goes first, because it also refers to the dragger camera as its slave. Both are
  // dropped by hand here, since the members' own destruction would come only after doneCurrent.
  m_viewer = nullptr;
  m_draggerCamera = nullptr;
  doneCurrent();
}

osg::Camera* QtOSGScene::mainCamera() const
{
  // The camera belongs to the viewer, so this must not be called once the destructor has dropped
  // m_viewer.
  return m_viewer->getCamera();
}

void QtOSGScene::setContinuousUpdate(bool on)
{
  m_continuousUpdate = on;
  // This first frame starts the cycle: its paint event checks whether another one is wanted.
  // Switching off needs no call, as the next paint simply asks for no more.
  if (on)
    update();
}

void QtOSGScene::setModified(bool modified)
{
  m_modified = modified;
}

bool QtOSGScene::isModified() const
{
  // Changes count only while a model is in the scene; with neither node under the root the flag is
  // ignored, though it keeps its value.
  if (!hasModel("ANIMATIONMODEL") && !hasModel("DESIGNMODEL"))
    return false;
  return m_modified;
}

bool QtOSGScene::hasModel(const std::string& name) const
{
  // Looks at the root's direct children only and compares whole names, so a model nested deeper is
  // not found.
  for (unsigned int i = 0; i < m_root->getNumChildren(); ++i) {
    if (m_root->getChild(i)->getName() == name)
      return true;
  }
  return false;
}

bool QtOSGScene::hasEventHandler(const std::string& name) const
{
  const auto& handlers = m_viewer->getEventHandlers();
  return std::any_of(handlers.begin(), handlers.end(),
                     [&name](const auto& handler) { return handler->getName() == name; });
}

void QtOSGScene::showOperateTip(const QString& style, const QString& text)
{
  // Any other style string shows nothing. The 0 makes the tip close by itself.
  if (style == QLatin1String("warning"))
    OperateTip::showWarning(this, text, 0);
  else if (style == QLatin1String("success"))
    OperateTip::showSuccess(this, text, 0);
}

void QtOSGScene::setMouseMode(MouseMode mode)
{
  // Changes the cursor only. The camera is moved by the manipulator, from the queued mouse events.
  switch (mode) {
    case SelectMouseMode:
      setSelectCursor();
      break;
    case OrbitMouseMode:
      setCursor(QCursor(*styles::orbitCursorPixmap(), 0, 0));
      break;
    case PanMouseMode:
      setCursor(QCursor(*styles::panCursorPixmap(), 0, 0));
      break;
    default:
      break;
  }
}

void QtOSGScene::setSelectCursor()
{
  setCursor(QCursor(*styles::selectCursorPixmap(), 0, 0));
}

osg::Image* QtOSGScene::captureScreen()
{
  auto image = osg::ref_ptr<osg::Image>(new osg::Image);
  // This only schedules the capture: the callback runs at the end of the next drawn frame, so the
  // image has no content yet when it is returned. The callback stays installed for later frames
  // until removeCaptureCallback is called.
  mainCamera()->setFinalDrawCallback(new CaptureDrawCallback(image.get()));
  update();
  return image.get();
}

void QtOSGScene::removeCaptureCallback()
{
  if (mainCamera()->getFinalDrawCallback())
    mainCamera()->setFinalDrawCallback(nullptr);
}

void QtOSGScene::setPreviewModel(osg::Node* model)
{
  if (!model)
    return;
  const osg::BoundingSphere bound = model->getBound();
  // An invalid bounding sphere has a radius of -1, which would put the eye below the centre and
  // ask for a negative grid size; 0 is used instead.
  const double radius = bound.valid() ? bound.radius() : 0.0;

  m_root->addChild(model);
  m_root->addChild(m_background.get());
  m_root->addChild(scene::createAxisNode().get());
  // The cast cuts off the fraction: a radius of 50 mm gives 16. The temporary pointer lives until
  // the end of the statement, by which time the root holds its own reference.
  m_root->addChild(scene::createGridNode(static_cast<int>(radius / gridUnitMm)).get());
  osgUtil::Optimizer optimizer;
  // The optimizer may merge or remove nodes, so it runs before the viewer is given the graph. The
  // bound was taken from the model beforehand.
  optimizer.optimize(m_root.get());

  // Giving the viewer its scene sends the camera home; without a home of its own the camera
  // would sit at the origin, inside the model and outside the zoom limits, where the wheel
  // does nothing.
  m_manipulator->setAutoComputeHomePosition(false);
  // For a model of radius 40 centred at the origin, the eye is placed at z = 100, and the zoom
  // reference below becomes 24.
  m_manipulator->setHomePosition(bound.center() + osg::Vec3d(0.0, 0.0, homeDistanceRadii * radius),
                                 bound.center(), osg::Z_AXIS);
  m_viewer->setSceneData(m_root.get());
  // This has to follow setSceneData, whose return to the home position would undo the chosen view.
  m_manipulator->setView(topView);
  m_manipulator->setReferenceDistance(static_cast<float>(zoomReferenceRadii * radius));
  update();
}

osg::Matrixd QtOSGScene::viewRotation() const
{
  // The manipulator's matrix is the camera's pose in the world, not the view matrix. Without its
  // translation it turns directions from camera axes to world axes.
  osg::Matrixd rotation = m_manipulator->getMatrix();
  rotation.setTrans(0.0, 0.0, 0.0);
  return rotation;
}

osg::Vec3d QtOSGScene::pickWorldPoint(int x, int y, bool* hit) const
{
  // The viewport is in device pixels, so the widget position is scaled like every other
  // position handed to the scene.
  auto intersector =
    osg::ref_ptr<osgUtil::LineSegmentIntersector>(new osgUtil::LineSegmentIntersector(
      osgUtil::Intersector::WINDOW, x * m_pixelRatio, (height() - y) * m_pixelRatio));
  // Qt counts y down from the top, the intersector up from the bottom, hence height() - y above.
  // At a ratio of 1.5 and a height of 600, the position (100, 150) becomes (150, 675).
  osgUtil::IntersectionVisitor visitor(intersector.get());
  // With all mask bits set, nodes are visited whatever their mask, unless it is 0.
  visitor.setTraversalMask(allNodeMasks);
  mainCamera()->accept(visitor);
  const bool found = intersector->containsIntersections();
  // The flag is optional, but only it can tell a miss from a real hit at the origin, as both
  // return (0, 0, 0).
  if (hit)
    *hit = found;
  if (!found)
    return osg::Vec3d(0.0, 0.0, 0.0);
  // Intersections are sorted along the ray, so the first one is the point nearest the viewer.
  return intersector->getFirstIntersection().getWorldIntersectPoint();
}

void QtOSGScene::initializeGL()
{
  // The widget's context exists from here on; realizing earlier would make the library probe
  // OpenGL without a current context.
  m_viewer->realize();
}

void QtOSGScene::paintGL()
{
  // The widget draws into its own framebuffer object, which the library must return to after
  // any render-to-texture camera.
  m_graphicsWindow->setDefaultFboId(defaultFramebufferObject());
  // Handles the queued events, runs the updates, then culls and draws, all within this call
  // because the viewer is single-threaded.
  m_viewer->frame();
}

void QtOSGScene::resizeGL(int w, int h)
{
  // Qt reports logical sizes, while the window and viewports use device pixels. At a ratio of 1.5,
  // a width of 801 becomes 1201.5 and is rounded to 1202.
  const int left = qRound(x() * m_pixelRatio);
  const int top = qRound(y() * m_pixelRatio);
  const int pixelWidth = qRound(w * m_pixelRatio);
  const int pixelHeight = qRound(h * m_pixelRatio);
  m_graphicsWindow->getEventQueue()->windowResize(left, top, pixelWidth, pixelHeight);
  // The library's resize handling also adapts the viewports and perspective aspect ratios of the
  // cameras attached to this window, which is how the dragger camera follows along.
  m_graphicsWindow->resized(left, top, pixelWidth, pixelHeight);
  mainCamera()->setViewport(0, 0, pixelWidth, pixelHeight);
}

float QtOSGScene::scenePosition(double logical) const
{
  // Rounds to a whole logical pixel first and scales afterwards, so the result may have a
  // fraction: 10.6 becomes 11 and, at 1.5, 16.5.
  return static_cast<float>(qRound(logical) * m_pixelRatio);
}

int QtOSGScene::sceneButton(Qt::MouseButton button)
{
  // The event queue numbers the buttons 1 left, 2 middle, 3 right. Other buttons become 0, which
  // stands for no button.
  switch (button) {
    case Qt::LeftButton:
      return 1;
    case Qt::MiddleButton:
      return 2;
    case Qt::RightButton:
      return 3;
    default:
      return 0;
  }
}

void QtOSGScene::mousePressEvent(QMouseEvent* event)
{
  // Nothing is handled yet at this point. The press waits in the queue until the next frame, which
  // event() requests once this handler has returned.
  m_graphicsWindow->getEventQueue()->mouseButtonPress(scenePosition(event->localPos().x()),
                                                      scenePosition(event->localPos().y()),
                                                      sceneButton(event->button()));
}

void QtOSGScene::mouseReleaseEvent(QMouseEvent* event)
{
  m_graphicsWindow->getEventQueue()->mouseButtonRelease(scenePosition(event->localPos().x()),
                                                        scenePosition(event->localPos().y()),
                                                        sceneButton(event->button()));
  // Undoes the pan or orbit cursor that mouseMoveEvent set during the drag.
  if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton)
    setSelectCursor();
}

void QtOSGScene::mouseDoubleClickEvent(QMouseEvent* event)
{
  m_graphicsWindow->getEventQueue()->mouseDoubleButtonPress(scenePosition(event->localPos().x()),
                                                            scenePosition(event->localPos().y()),
                                                            sceneButton(event->button()));
}

void QtOSGScene::mouseMoveEvent(QMouseEvent* event)
{
  // The comparison is with the whole set of held buttons, so a drag with middle and right together
  // leaves the cursor as it is. The cursor changes on the first move, not on the press.
  if (event->buttons() == Qt::MiddleButton)
    setMouseMode(PanMouseMode);
  else if (event->buttons() == Qt::RightButton)
    setMouseMode(OrbitMouseMode);
  m_graphicsWindow->getEventQueue()->mouseMotion(scenePosition(event->localPos().x()),
                                                 scenePosition(event->localPos().y()));
}

void QtOSGScene::wheelEvent(QWheelEvent* event)
{
  // Only the sign of the turn is passed on: deltas of 120 and 240 both count as one step up.
  m_graphicsWindow->getEventQueue()->mouseScroll(event->angleDelta().y() > 0
                                                   ? osgGA::GUIEventAdapter::SCROLL_UP
                                                   : osgGA::GUIEventAdapter::SCROLL_DOWN);
}

void QtOSGScene::keyPressEvent(QKeyEvent* event)
{
  if (event->key() == Qt::Key_Escape) {
    // Escape is the only key handed to the scene; the others take Qt's normal route.
    m_graphicsWindow->getEventQueue()->keyPress(osgGA::GUIEventAdapter::KEY_Escape);
    // The window around the view keeps its Escape too (a dialog closes on it).
    event->ignore();
    return;
  }
  QOpenGLWidget::keyPressEvent(event);
}

bool QtOSGScene::event(QEvent* event)
{
  // The base class runs first, so the input is already queued, or the paint finished, when the
  // next frame is requested. Several update calls before a repaint are merged into one.
  const bool handled = QOpenGLWidget::event(event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
      update();
      break;
    case QEvent::Paint:
      if (m_continuousUpdate && wantsAnotherFrame())
        update();
      break;
    default:
      break;
  }
  return handled;
}

// The animation port is asked only while an animation model is in the scene.
bool QtOSGScene::wantsAnotherFrame() const
{
  // The scene's own update callbacks (curve refreshes, the gum morph's array refresh) run in
  // any frame that is drawn; they are no reason to draw, or an idle case, or a paused
  // animation, would keep a processor busy. A playing animation is.
  return m_viewer->getRequestRedraw() || m_viewer->getRequestContinousUpdate() ||
         (hasModel("ANIMATIONMODEL") && m_animationPort->isPlaying());
}

bool QtOSGScene::eventFilter(QObject* watched, QEvent* event)
{
  // Outside continuous mode the filter does nothing, and the view redraws through event() alone.
  if (m_continuousUpdate) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
      // Queued signals and calls arrive as MetaCall events, so work reported from another thread
      // also leads to a redraw. Paint events are left out on purpose of the cycle: listing them
      // would make each frame request the next.
      case QEvent::MetaCall:
      case QEvent::Close:
        update();
        break;
      default:
        break;
    }
  }
  // The filter only watches: the base class lets the event through, so its receiver still gets it.
  return QOpenGLWidget::eventFilter(watched, event);
}
