/*
 * Turns a left press into a chosen tooth and, depending on a stored setting, a surface point
 * marked by a sphere. The press passes a series of tests first, and the earlier choice is given up
 * only when all of them succeed. The tooth and the scene root are held through observer pointers,
 * so this handler keeps neither alive and locks them before use. Both ways of choosing, by click
 * and by selectTooth, start with clearPick.
 */
#include "scene/PickTriangle.h"

#include "geometry/createSphereMarker.h"
#include "geometry/materials.h"
#include "platform/settingFlag.h"
#include "scene/intersectAtEvent.h"

#include <osg/MatrixTransform>
#include <osgViewer/View>

#include <QSettings>

namespace {

const osg::Vec4d chosenToothColour(1.0, 0.7, 0.4, 1.0);
const osg::Vec4d toothColour(0.94, 0.91, 0.82, 1.0);
const osg::Vec4d pointColour(0.6, 0.6, 1.0, 1.0);
constexpr double pointRadiusMm = 0.25;

void colourFirstChild(osg::MatrixTransform* tooth, const osg::Vec4d& colour)
{
  if (!tooth || tooth->getNumChildren() == 0)
    return;
  geometry::setMaterialColor(tooth->getChild(0)->getOrCreateStateSet(), colour.r(), colour.g(),
                             colour.b(), colour.a());
}

// One of these parts anywhere in the name is enough to refuse the transform.
bool refusedName(const std::string& name)
{
  for (const char* part : { "gumsurface", "attach", "shadow" }) {
    if (name.find(part) != std::string::npos)
      return true;
  }
  return false;
}

// The setting says whether attachments go to the clicked point ("1") or the tooth-face centre
// ("0"); a missing or empty value means the point.
bool usePickedPoint()
{
  return platform::storedFlag(QStringLiteral("userPickPoint"), true);
}

} // namespace

PickTriangle::PickTriangle()
{
  setName("PICKTRI");
}

PickTriangle::~PickTriangle() = default;

osg::Vec3d PickTriangle::pickedPoint() const
{
  // The stored point can outlast its choice, so the flag decides whether it is handed out.
  return m_hasPickedPoint ? m_pickedPoint : osg::Vec3d(0.0, 0.0, 0.0);
}

bool PickTriangle::handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
  auto* view = dynamic_cast<osgViewer::View*>(&aa);
  if (!view)
    return false;
  // Refreshed on every event, before the filter for left presses, so the marker goes under the
  // root the view shows now.
  m_rootGroup = dynamic_cast<osg::Group*>(view->getSceneData());
  if (ea.getEventType() != osgGA::GUIEventAdapter::PUSH ||
      !(ea.getButtonMask() & osgGA::GUIEventAdapter::LEFT_MOUSE_BUTTON))
    return false;

  // The first slave is the dragger camera: a click on a handle is the dragger's.
  if (view->getNumSlaves() > 0 &&
      !scene::intersectAtEvent(view->getSlave(0)._camera.get(), ea).empty())
    return false;
  const auto hits = scene::intersectAtEvent(view->getCamera(), ea);
  if (hits.empty())
    return false;

  // Only the nearest hit counts: a tooth behind the gum surface cannot be chosen through it.
  const auto& nearest = *hits.begin();
  osg::MatrixTransform* tooth = nullptr;
  int transformCount = 0;
  for (osg::Node* node : nearest.nodePath) {
    auto* transform = dynamic_cast<osg::MatrixTransform*>(node);
    if (!transform)
      continue;
    if (refusedName(transform->getName()))
      return false;
    tooth = transform;
    ++transformCount;
  }
  // Exactly one matrix transform may lie on the path. A hit on geometry under two nested
  // transforms counts 2 and is ignored, as is one under none.
  if (transformCount != 1)
    return false;

  // Clearing comes before colouring, because clearPick gives the previous tooth its normal colour
  // back, and that may be the very tooth clicked now.
  clearPick();
  m_pickedTooth = tooth;
  colourFirstChild(tooth, chosenToothColour);
  emit setAttachEditable(true);

  // The setting is read at each click, so a change takes effect without a new handler.
  if (!usePickedPoint()) {
    m_hasPickedPoint = false;
    return false;
  }
  m_pickedPoint = nearest.getWorldIntersectPoint();
  m_hasPickedPoint = true;
  osg::ref_ptr<osg::Group> root;
  if (m_rootGroup.lock(root)) {
    m_pointSphere = geometry::createSphereMarker(m_pickedPoint, pointColour, pointRadiusMm);
    root->addChild(m_pointSphere.get());
  }
  return false;
}

void PickTriangle::selectTooth(osg::MatrixTransform* tooth)
{
  clearPick();
  m_pickedTooth = tooth;
  colourFirstChild(tooth, chosenToothColour);
  m_hasPickedPoint = false;
}

void PickTriangle::clearPick()
{
  if (m_pointSphere) {
    m_pointSphere->removeDrawables(0, m_pointSphere->getNumDrawables());
    // The sphere hangs under the root it was picked in, which may no longer be the view's.
    const osg::Node::ParentList parents = m_pointSphere->getParents();
    // The loop runs over a copy of the parent list, since each removeChild changes the sphere's
    // own list.
    for (osg::Group* parent : parents)
      parent->removeChild(m_pointSphere.get());
    m_pointSphere = nullptr;
  }
  osg::ref_ptr<osg::MatrixTransform> tooth;
  // The lock fails when the tooth has been deleted in the meantime; then there is no colour to
  // restore.
  if (m_pickedTooth.lock(tooth))
    colourFirstChild(tooth.get(), toothColour);
  m_pickedTooth = nullptr;
}
