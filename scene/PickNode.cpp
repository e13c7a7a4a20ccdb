/*
 * Maps a left press to a scene node by intersecting the view under the cursor and searching the
 * hit paths for node names. The pick mode decides which search runs and which of the two lists
 * receives the result. Node names alone separate teeth, attachments and curve points, and they
 * also decide the colours. Tooth and attachment selections pass through selectNode, which keeps
 * colour and list in step before it emits the signal.
 */
#include "scene/PickNode.h"

#include "design/attachmentColours.h"
#include "geometry/materials.h"
#include "scene/intersectAtEvent.h"
#include "scene/isToothNodeName.h"

#include <osg/MatrixTransform>
#include <osgViewer/View>

#include <algorithm>

namespace {

const osg::Vec4d selectedToothColour(1.0, 0.7, 0.4, 1.0);
const osg::Vec4d selectedAttachmentColour(0.4, 0.8, 1.0, 1.0);
const osg::Vec4d toothColour(0.94, 0.91, 0.82, 1.0);

bool contains(const std::string& name, const char* part)
{
  return name.find(part) != std::string::npos;
}

// Colours the child rather than the transform. A child without a state set gets one, and a null or
// childless node is skipped.
void colourFirstChild(osg::MatrixTransform* node, const osg::Vec4d& colour)
{
  if (!node || node->getNumChildren() == 0)
    return;
  geometry::setMaterialColor(node->getChild(0)->getOrCreateStateSet(), colour.r(), colour.g(),
                             colour.b(), colour.a());
}

} // namespace

PickNode::PickNode()
{
  setName("PICKNODE");
}

PickNode::~PickNode() = default;

bool PickNode::handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
  // An event that is already taken stays reported as taken, and nothing is picked for it.
  if (ea.getHandled())
    return true;
  auto* view = dynamic_cast<osgViewer::View*>(&aa);
  if (!view)
    return false;
  if (ea.getEventType() != osgGA::GUIEventAdapter::PUSH ||
      !(ea.getButtonMask() & osgGA::GUIEventAdapter::LEFT_MOUSE_BUTTON))
    return false;

  const auto hits = scene::intersectAtEvent(view->getCamera(), ea);
  switch (m_pickMode) {
    case 0:
      // The view's hits are ordered by distance, and this search looks at the nearest one only, so
      // an attachment hidden behind a tooth is not picked in mode 2.
      if (osg::MatrixTransform* node = findPickedNode(hits, false))
        selectNode(node);
      break;
    case 1:
      if (osg::MatrixTransform* node = findCurvePoint(hits)) {
        // The list holds at most one point: each pick replaces the previous one. Curve points are
        // not recoloured.
        m_pickedCurvePoints.clear();
        m_pickedCurvePoints.emplace_back(node);
        emit pickObject(&m_pickedCurvePoints);
      }
      break;
    case 2:
      if (osg::MatrixTransform* node = findPickedNode(hits, true))
        selectNode(node);
      break;
    default:
      break;
  }
  return false;
}

void PickNode::highlightNode(osg::MatrixTransform* node)
{
  if (!node)
    return;
  colourFirstChild(node, contains(node->getName(), "attach") ? selectedAttachmentColour
                                                             : selectedToothColour);
}

void PickNode::resetNodeColor(osg::MatrixTransform* node)
{
  if (!node)
    return;
  const std::string& name = node->getName();
  // The order of the tests matters: "unedit" is looked for only in names that contain "attach", so
  // a name with "unedit" alone gets the tooth colour.
  if (!contains(name, "attach"))
    colourFirstChild(node, toothColour);
  else if (contains(name, "unedit"))
    colourFirstChild(node, design::keptAttachmentColour);
  else
    colourFirstChild(node, design::attachmentColour);
}

void PickNode::selectSingle(osg::MatrixTransform* node)
{
  if (node)
    selectNode(node);
}

void PickNode::selectNode(osg::MatrixTransform* node)
{
  // The old selection is restored before the new node is highlighted. When the same node is
  // clicked again, the reverse order would leave it in its normal colour.
  for (const auto& picked : m_pickedNodes)
    resetNodeColor(picked.get());
  highlightNode(node);
  m_pickedNodes.clear();
  m_pickedNodes.emplace_back(node);
  emit pickObject(&m_pickedNodes);
}

void PickNode::clearPicked()
{
  // Colours must be restored while the list still holds the nodes; after the clear there is
  // nothing left to find them by.
  for (const auto& picked : m_pickedNodes)
    resetNodeColor(picked.get());
  m_pickedNodes.clear();
  m_pickedCurvePoints.clear();
  m_pickMode = 0;
}

bool PickNode::forgetNode(const osg::MatrixTransform* node)
{
  // Nodes are compared by address, not by name. When nothing matches, the list is untouched and no
  // signal goes out.
  const auto end = std::remove_if(m_pickedNodes.begin(), m_pickedNodes.end(),
                                  [node](const auto& picked) { return picked.get() == node; });
  if (end == m_pickedNodes.end())
    return false;
  m_pickedNodes.erase(end, m_pickedNodes.end());
  emit pickObject(&m_pickedNodes);
  return true;
}

void PickNode::setPickMode(int mode)
{
  m_pickMode = mode;
  switch (mode) {
    case 0:
    case 2:
      for (const auto& picked : m_pickedNodes)
        resetNodeColor(picked.get());
      m_pickedNodes.clear();
      break;
    case 1:
      // The nodes stay in the list here, so pickedNodes still returns them in curve mode although
      // they look unselected.
      for (const auto& picked : m_pickedNodes)
        resetNodeColor(picked.get());
      m_pickedCurvePoints.clear();
      break;
    default:
      break;
  }
}

osg::MatrixTransform* PickNode::findPickedNode(
  const osgUtil::LineSegmentIntersector::Intersections& hits, bool attachmentsOnly)
{
  if (hits.empty())
    return nullptr;
  // The path runs from the root down, so the outermost matching transform wins. For root, tooth
  // transform, geometry, the root is skipped if it is no matrix transform, and the tooth transform
  // is returned.
  for (osg::Node* node : hits.begin()->nodePath) {
    auto* transform = dynamic_cast<osg::MatrixTransform*>(node);
    if (!transform)
      continue;
    const std::string& name = transform->getName();
    if (attachmentsOnly ? contains(name, "attach") : scene::isToothNodeName(name))
      return transform;
  }
  return nullptr;
}

osg::MatrixTransform* PickNode::findCurvePoint(
  const osgUtil::LineSegmentIntersector::Intersections& hits)
{
  // Unlike findPickedNode, this goes on to farther hits. With a tooth in front and a curve point
  // behind, the first path yields nothing and the second yields the point.
  for (const auto& hit : hits) {
    for (osg::Node* node : hit.nodePath) {
      auto* transform = dynamic_cast<osg::MatrixTransform*>(node);
      if (transform && contains(transform->getName(), "curve") &&
          !contains(transform->getName(), "shadow"))
        return transform;
    }
  }
  return nullptr;
}
