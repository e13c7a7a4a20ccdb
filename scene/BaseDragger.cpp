/*
 * Turns window events into drags of the handle under the pointer and reports them as signals. A
 * left press picks a handle, hands it to the composite dragger and remembers the target node with
 * its matrix. Each drag event then moves the handle through the pointer kept from the press and
 * reports a step. The release compares the node's matrix with the remembered one, reports a real
 * change and ends the drag. Which signals go out depends on whether the node's name contains
 * "curve", "attach" or neither.
 */
#include "scene/BaseDragger.h"

#include "geometry/descriptionPoint.h"
#include "geometry/maxAbsOfThree.h"
#include "geometry/pointDistance.h"
#include "geometry/quatToEuler.h"
#include "scene/handleHitAtEvent.h"
#include "scene/intersectAtEvent.h"

#include <osgViewer/View>

#include <algorithm>
#include <cmath>

namespace {

constexpr double nearLimitAxisMm = 4.0;
constexpr double nearLimitAngleDeg = 40.0;
// How far from a drawn handle part a press still grabs it (window pixels).
constexpr double grabTolerancePx = 4.0;

bool contains(const std::string& name, const char* part)
{
  return name.find(part) != std::string::npos;
}

// The centre of the node's mesh carried by `matrix`, rounded to single precision as the scene
// stores it. The node itself when it has no mesh child.
osg::Vec3d movedCentre(const osg::MatrixTransform& node, const osg::Matrixd& matrix)
{
  const osg::Vec3d local =
    node.getNumChildren() > 0 ? osg::Vec3d(node.getChild(0)->getBound().center()) : osg::Vec3d();
  return osg::Vec3d(osg::Vec3f(local * matrix));
}

} // namespace

BaseDragger::BaseDragger() = default;

BaseDragger::~BaseDragger() = default;

void BaseDragger::setDraggerCamera(osg::Camera* camera)
{
  m_draggerCamera = camera;
}

bool BaseDragger::nearMoveLimit(const osg::Vec3d& centre, const osg::Vec3d& reference,
                                double angleRad)
{
  const osg::Vec3d offset = centre - reference;
  // Each axis is tested by itself: an offset of (3, 3, 3) is about 5.2 mm long yet stays below the
  // limit, while (4, 0, 0) reaches it.
  return std::abs(offset.x()) >= nearLimitAxisMm || std::abs(offset.y()) >= nearLimitAxisMm ||
         std::abs(offset.z()) >= nearLimitAxisMm ||
         osg::RadiansToDegrees(angleRad) >= nearLimitAngleDeg;
}

bool BaseDragger::handle(const osgManipulator::PointerInfo& pointer,
                         const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
  // Declaring the other handle overload alone would hide this one from the calls made here with
  // _pointer, so it is declared too and passed on to the composite dragger.
  return CompositeDragger::handle(pointer, ea, aa);
}

// With neither a modifier mask nor an activation key set, every event may act. Otherwise the
// modifier is judged afresh on each event, while the key counts as held from its KEYDOWN to its
// KEYUP, so this has to see key events even when no drag is on.
bool BaseDragger::activationPermitted(const osgGA::GUIEventAdapter& ea)
{
  if (_activationModKeyMask == 0 && _activationKeyEvent == 0)
    return true;
  _activationPermittedByModKeyMask =
    _activationModKeyMask != 0 && (ea.getModKeyMask() & _activationModKeyMask) != 0;
  if (_activationKeyEvent != 0) {
    if (ea.getEventType() == osgGA::GUIEventAdapter::KEYDOWN && ea.getKey() == _activationKeyEvent)
      _activationPermittedByKeyEvent = true;
    else if (ea.getEventType() == osgGA::GUIEventAdapter::KEYUP &&
             ea.getKey() == _activationKeyEvent)
      _activationPermittedByKeyEvent = false;
  }
  return _activationPermittedByModKeyMask || _activationPermittedByKeyEvent;
}

bool BaseDragger::handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
  if (ea.getHandled())
    return false;
  auto* view = dynamic_cast<osgViewer::View*>(&aa);
  if (!view)
    return false;
  // A drag under way goes on after the modifier or key is let go; otherwise its release would be
  // missed and the dragger would stay active.
  if (!activationPermitted(ea) && !_draggerActive)
    return false;
  osg::ref_ptr<osg::Camera> camera;
  // The observer pointer does not keep the camera alive; a successful lock holds it until this
  // event is done.
  if (!m_draggerCamera.lock(camera))
    camera = view->getCamera();
  if (!camera)
    return false;

  bool handled = false;
  switch (ea.getEventType()) {
    case osgGA::GUIEventAdapter::PUSH:
      if (ea.getButtonMask() & osgGA::GUIEventAdapter::LEFT_MOUSE_BUTTON)
        handled = press(ea, aa, camera.get());
      break;
    case osgGA::GUIEventAdapter::DRAG:
    case osgGA::GUIEventAdapter::RELEASE: {
      if (!_draggerActive)
        break;
      // The list holds the single hit stored by the press; the iterator is put back to it before
      // the composite dragger sees the event.
      _pointer._hitIter = _pointer._hitList.begin();
      // The camera matrices of the press stay in use, so the window point is taken in that
      // camera's viewport.
      const osg::Vec2d point = scene::eventWindowPoint(ea, *camera);
      _pointer.setMousePosition(static_cast<float>(point.x()), static_cast<float>(point.y()));
      handle(_pointer, ea, aa);
      handled = true;
      if (ea.getEventType() == osgGA::GUIEventAdapter::DRAG)
        reportStep();
      else
        reportRelease();
      break;
    }
    default:
      break;
  }

  // This comes after reportRelease and resets just the active flag and the pointer; the moved node
  // and its starting matrix stay set until the next drag begins.
  if (_draggerActive && ea.getEventType() == osgGA::GUIEventAdapter::RELEASE) {
    setDraggerActive(false);
    _pointer.reset();
  }
  return handled;
}

bool BaseDragger::drawnAt(const osg::Vec3d&, const osg::Matrixd&) const
{
  return true;
}

bool BaseDragger::press(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa,
                        osg::Camera* camera)
{
  const osg::Matrixd view = camera->getViewMatrix();
  const auto hit = scene::handleHitAtEvent(
    camera, ea, _intersectionMask, grabTolerancePx,
    [this, &view](const osg::NodePath&, const osg::Vec3d& world) { return drawnAt(world, view); });
  // Cleared even when nothing was hit, so that no hit of an earlier press remains.
  _pointer.reset();
  if (!hit)
    return false;
  _pointer.addIntersection(hit->nodePath, hit->localPoint);

  const osg::NodePath& path = hit->nodePath;
  // A hit whose node path does not contain this dragger belongs to something else under the same
  // camera, so the press is not taken.
  if (std::find(path.begin(), path.end(), this) == path.end())
    return false;
  osg::Camera* pointerCamera = camera;
  // Searches from the handle upwards for the nearest camera that has a reference frame of its own
  // or no parents; the pointer then works with that camera. The pick camera serves when the path
  // has none.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    auto* pathCamera = dynamic_cast<osg::Camera*>(*it);
    if (pathCamera && (pathCamera->getReferenceFrame() != osg::Transform::RELATIVE_RF ||
                       pathCamera->getParents().empty())) {
      pointerCamera = pathCamera;
      break;
    }
  }
  _pointer.setCamera(pointerCamera);
  const osg::Vec2d point = scene::eventWindowPoint(ea, *pointerCamera);
  _pointer.setMousePosition(static_cast<float>(point.x()), static_cast<float>(point.y()));
  if (!handle(_pointer, ea, aa))
    return false;

  setDraggerActive(true);
  // Cleared first, so that a dragger whose front callback gives no transform reports nothing
  // instead of the node of an earlier drag. Later callbacks in the list are not looked at.
  m_movedGeode = nullptr;
  if (!_draggerCallbacks.empty()) {
    auto* callback =
      dynamic_cast<osgManipulator::DraggerTransformCallback*>(_draggerCallbacks.front().get());
    if (callback && callback->getTransform()) {
      m_movedGeode = callback->getTransform();
      m_movedFromMatrix = callback->getTransform()->getMatrix();
    }
  }
  return true;
}

void BaseDragger::reportStep()
{
  osg::ref_ptr<osg::MatrixTransform> node;
  if (!m_movedGeode.lock(node))
    return;
  const std::string& name = node->getName();
  // Attachments get no signal during the drag; their move is reported on release alone.
  if (contains(name, "curve")) {
    emit updateProjectCurve(QString::fromStdString(name), movedCentre(*node, node->getMatrix()));
  } else if (!contains(name, "attach")) {
    emit updateGeneralCurve(node.get());
  }
}

void BaseDragger::reportRelease()
{
  osg::ref_ptr<osg::MatrixTransform> node;
  if (!m_movedGeode.lock(node))
    return;
  // A copy, so a slot that changes the node does not alter what the later signals carry.
  const osg::Matrixd matrix = node->getMatrix();
  // A click that moved nothing ends here without any signal.
  if (matrix == m_movedFromMatrix)
    return;
  const std::string& name = node->getName();
  const QString qName = QString::fromStdString(name);
  const bool attachment = contains(name, "attach");
  const bool curvePoint = contains(name, "curve");

  if (!attachment && !curvePoint && node->getNumChildren() > 0) {
    const osg::Vec3d centre = movedCentre(*node, matrix);
    const osg::Vec3d reference =
      geometry::descriptionPoint(node.get(), geometry::scannedCentreDescription);
    const osg::Quat q = matrix.getRotate();
    const osg::Vec3d angles = geometry::quatToEuler(q.x(), q.y(), q.z(), q.w());
    // The limit check uses this angle with the offset per axis; the distance in space goes to
    // updateCosine alone.
    const double angle = geometry::maxAbsOfThree(angles[0], angles[1], angles[2]);
    const double distance = geometry::pointDistance(centre.x(), centre.y(), centre.z(),
                                                    reference.x(), reference.y(), reference.z());
    emit geodeDraged(node.get(), m_movedFromMatrix);
    emit updateCosine(qName, distance, angle);
    emit updateNurbsSurface(qName, matrix);
    if (nearMoveLimit(centre, reference, angle))
      emit showOperateTip(QStringLiteral("warning"), QStringLiteral("调整范围接近阈值"));
  }
  if (curvePoint)
    emit updateDesign(node.get(), m_movedFromMatrix);
  if (attachment)
    emit updateAttachment(node.get(), m_movedFromMatrix);
}
