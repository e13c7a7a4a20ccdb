// The scene tree's switches of single teeth, matched by position text.
#include "scene/QtOSGScene.h"

#include "scene/DesignModelPort.h"
#include "scene/DraggerManager.h"
#include "scene/PickNode.h"
#include "scene/PickTriangle.h"

#include "geometry/toothPositionText.h"

#include <osg/MatrixTransform>

namespace {

const char* const lockedSuffix = "_locked";
const char* const aloneSuffix = "_alone";

// A null node matches nothing. The comparison uses the text derived from the name, not the name
// itself.
bool hasPositionText(const osg::Node* node, const QString& text)
{
  return node && geometry::toothPositionText(node->getName()) == text;
}

// Appends the suffix to the name, or removes every occurrence of it.
void setNameSuffix(osg::Node& node, const char* suffix, bool on)
{
  QString name = QString::fromStdString(node.getName());
  if (on)
    name += QLatin1String(suffix);
  else
    name.remove(QLatin1String(suffix));
  node.setName(name.toStdString());
}

} // namespace

// Releases the dragger if any of its targets is the given tooth, so that a tooth being hidden or
// locked cannot still be dragged.
void QtOSGScene::dropDraggerOnTooth(const QString& text)
{
  if (!m_draggerManager->currentDragger())
    return;
  for (const osg::ref_ptr<osg::MatrixTransform>& target : m_draggerManager->targets()) {
    if (hasPositionText(target.get(), text)) {
      m_draggerManager->selectDragger("");
      // Leaves the loop at once, because dropping the dragger may change the target list being
      // walked.
      return;
    }
  }
}

// f is true to hide: the mask becomes 0, and 1 brings the tooth back.
void QtOSGScene::setToothHidden(const QString& text, bool f)
{
  dropDraggerOnTooth(text);
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_designPort->teeth()) {
    if (hasPositionText(tooth.get(), text))
      tooth->setNodeMask(f ? 0u : 1u);
  }
}

// The lock lives in the node's name. activateDragger looks for "locked" there and refuses the
// tooth, so changing the suffix means changing that test too.
void QtOSGScene::setToothLocked(const QString& text, bool f)
{
  dropDraggerOnTooth(text);
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_designPort->teeth()) {
    if (hasPositionText(tooth.get(), text))
      setNameSuffix(*tooth, lockedSuffix, f);
  }
}

void QtOSGScene::setToothAlone(const QString& text, bool f)
{
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_designPort->teeth()) {
    if (hasPositionText(tooth.get(), text))
      setNameSuffix(*tooth, aloneSuffix, f);
  }
}

// Selection goes to the picker of the current mode: the triangle picker for placing attachments,
// the node picker otherwise.
void QtOSGScene::selectToothByText(const QString& text)
{
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_designPort->teeth()) {
    if (!hasPositionText(tooth.get(), text))
      continue;
    if (m_designMode == AttachmentDesignMode)
      m_pickTriangle->selectTooth(tooth.get());
    else
      m_pickNode->selectSingle(tooth.get());
  }
}
