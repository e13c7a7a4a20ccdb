// The design, display and tool modes of the 3D view.
#include "scene/QtOSGScene.h"

#include "geometry/toothNameLayout.h"
#include "platform/settingFlag.h"
#include "scene/AnimationModelPort.h"
#include "scene/DesignModelPort.h"
#include "scene/DraggerManager.h"
#include "scene/LinearMeasure.h"
#include "scene/PickNode.h"
#include "scene/PickTriangle.h"
#include "scene/SceneManipulator.h"
#include "scene/SceneViewer.h"

#include <osgManipulator/Dragger>

#include <QSettings>

namespace {

constexpr int topView = 2;
constexpr int frontView = 4;
constexpr int backView = 5;
constexpr auto jawLetterIndex = static_cast<std::size_t>(geometry::toothJawIndex);
// OSG skips a node whose mask shares no bit with the traversal mask, so a mask of 0 takes the
// whole subtree out of drawing and out of intersection tests.
constexpr unsigned int shownMask = 1;
constexpr unsigned int hiddenMask = 0;

} // namespace

// A null port is replaced by the scene's own inert port, which keeps m_designPort non-null. The
// methods below call it without a check and depend on this.
void QtOSGScene::setDesignModelPort(DesignModelPort* port)
{
  m_designPort = port ? port : m_inertDesignPort.get();
}

// Null falls back to the inert port here too, so the mode switches can call the animation side
// before a real one has been set.
void QtOSGScene::setAnimationModelPort(AnimationModelPort* port)
{
  m_animationPort = port ? port : m_inertAnimationPort.get();
}

QMessageBox::StandardButton QtOSGScene::showMessageBox(QMessageBox::Icon icon, const QString& title,
                                                       const QString& text,
                                                       QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton defaultButton)
{
  // The design asks right after it changed the scene (attachments added, teeth arranged): the box
  // must stand in front of that change, not of the frame before it.
  update();
  // exec() blocks this call but runs an event loop, and the repaint requested by update() is
  // delivered there while the box is open. Other events are handled as well, so callers keep a
  // ref_ptr to any node they use after the answer.
  QMessageBox box(icon, title, text, buttons, this);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(defaultButton);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

void QtOSGScene::addEventHandler(osgGA::GUIEventHandler* handler)
{
  // The library ignores a handler it already has.
  m_viewer->addEventHandler(handler);
}

void QtOSGScene::removeEventHandler(osgGA::GUIEventHandler* handler)
{
  m_viewer->removeEventHandler(handler);
}

// Hands the current picks to the dragger as the nodes it moves. Curve mode picks curve points,
// which are kept in a list apart from the teeth and attachments. Without an active dragger there
// is nothing to aim, and the targets stay as they are.
void QtOSGScene::updateDragMat()
{
  if (!m_draggerManager->currentDragger())
    return;
  m_draggerManager->setTargets(m_designMode == CurveDesignMode ? m_pickNode->pickedCurvePoints()
                                                               : m_pickNode->pickedNodes());
}

// Leaves curve or attachment mode. Calling it in general mode does nothing and shows no tip. Only
// the way out of curve mode touches the camera and the shown jaws, because only entering that mode
// changed them.
void QtOSGScene::enterGeneralMode()
{
  if (m_designMode == CurveDesignMode) {
    // The curves must be gone before anything else changes: if the port refuses, the scene stays
    // completely in curve mode, with picks, view and mode still matching.
    if (!m_designPort->removeStandardCurves())
      return;
    m_draggerManager->clearSelection();
    m_pickNode->setPickMode(GeneralDesignMode);
    m_manipulator->setView(topView);
    m_designMode = GeneralDesignMode;
    emit changeDisplayMode(BothJaws);
  } else if (m_designMode == AttachmentDesignMode) {
    m_draggerManager->clearSelection();
    // The pick is cleared before the handler leaves the viewer, so no picked triangle outlives
    // attachment mode.
    m_pickTriangle->clearPick();
    removeEventHandler(m_pickTriangle.get());
    m_pickNode->setPickMode(GeneralDesignMode);
    m_designMode = GeneralDesignMode;
  } else {
    return;
  }
  showOperateTip(QStringLiteral("success"), QStringLiteral("进入常规设计模式"));
}

void QtOSGScene::enterCurveMode()
{
  if (m_designMode == AttachmentDesignMode) {
    m_pickTriangle->clearPick();
    removeEventHandler(m_pickTriangle.get());
  }
  if (!m_designPort->createStandardCurves())
    return;
  m_draggerManager->clearSelection();
  m_pickNode->setPickMode(CurveDesignMode);
  // The mode is stored before any view change, because showUpperJaw and showLowerJaw turn the
  // camera only when they already find curve mode set.
  m_designMode = CurveDesignMode;
  showOperateTip(QStringLiteral("success"), QStringLiteral("进入牙弓曲线设计模式"));
  switch (m_designPort->displayMode()) {
    case LowerJawOnly:
      m_manipulator->setView(backView);
      break;
    case UpperJawOnly:
      m_manipulator->setView(frontView);
      break;
    default:
      // Curves are edited on one jaw at a time. With both jaws on display the upper one is
      // requested by signal; with a single jaw shown, only the camera has to turn.
      emit changeDisplayMode(UpperJawOnly);
      break;
  }
}

// Can be reached from both other modes. Coming from curve mode it also restores the top view and
// both jaws, and it goes ahead only if the standard curves could be removed. Called again in
// attachment mode, it just makes sure that the triangle picker is installed.
void QtOSGScene::enterAttachmentMode()
{
  if (m_designMode == GeneralDesignMode) {
    m_draggerManager->clearSelection();
    m_pickNode->setPickMode(AttachmentDesignMode);
    m_designMode = AttachmentDesignMode;
    showOperateTip(QStringLiteral("success"), QStringLiteral("进入附件编辑模式"));
  } else if (m_designMode == CurveDesignMode && m_designPort->removeStandardCurves()) {
    m_draggerManager->clearSelection();
    m_pickNode->setPickMode(AttachmentDesignMode);
    m_manipulator->setView(topView);
    m_designMode = AttachmentDesignMode;
    emit changeDisplayMode(BothJaws);
    showOperateTip(QStringLiteral("success"), QStringLiteral("进入附件编辑模式"));
  }
  // Measuring keeps the triangle picker out until it ends.
  if (m_designMode == AttachmentDesignMode && !hasEventHandler("MEASURE"))
    addEventHandler(m_pickTriangle.get());
}

// Child 0 is the upper jaw and child 1 the lower, the order in which the comparison and original
// curve groups are filled. LowerJawOnly therefore gives the masks 0 and 1, UpperJawOnly 1 and 0,
// and BothJaws 1 and 1. A group that is not filled yet is left alone.
void QtOSGScene::setGroupVisibility(osg::Group* group, DisPlayMode mode)
{
  if (group->getNumChildren() < 2)
    return;
  group->getChild(0)->setNodeMask(mode == LowerJawOnly ? hiddenMask : shownMask);
  group->getChild(1)->setNodeMask(mode == UpperJawOnly ? hiddenMask : shownMask);
}

// Drops the dragger if it works on the jaw about to disappear, since its handles would otherwise
// float over hidden teeth. The jaw is read from one letter of the node name: 'U' for upper, 'L'
// for lower.
void QtOSGScene::hideDraggerOnJaw(char jaw)
{
  auto* dragger = m_draggerManager->currentDragger();
  if (!dragger)
    return;
  for (const auto& callback : dragger->getDraggerCallbacks()) {
    auto* transformCallback =
      dynamic_cast<osgManipulator::DraggerTransformCallback*>(callback.get());
    if (!transformCallback)
      continue;
    const osg::MatrixTransform* node = transformCallback->getTransform();
    if (!node)
      continue;
    const std::string& name = node->getName();
    // The size test keeps names too short to hold a jaw letter from being read past their end.
    if (name.size() > jawLetterIndex && name[jawLetterIndex] == jaw)
      m_draggerManager->selectDragger(std::string());
    // The first callback that has a node decides for the whole dragger. Returning here also means
    // the callback list is not walked any further after selectDragger may have changed it.
    return;
  }
}

// No jaw disappears here, so the dragger may stay, and the camera keeps its view.
void QtOSGScene::showAllJaws()
{
  m_designPort->showBothJaws();
  m_animationPort->showBoth();
  setGroupVisibility(m_compareGroup.get(), BothJaws);
  setGroupVisibility(m_originalCurveGroup.get(), BothJaws);
  update();
  emit jawsShown(BothJaws);
}

void QtOSGScene::showLowerJaw()
{
  // Showing only the lower jaw hides the upper one, hence 'U'. This comes before the ports switch,
  // so the dragger goes before its tooth does.
  hideDraggerOnJaw('U');
  m_designPort->showLowerJawOnly();
  m_animationPort->showLower();
  setGroupVisibility(m_compareGroup.get(), LowerJawOnly);
  setGroupVisibility(m_originalCurveGroup.get(), LowerJawOnly);
  if (m_designMode == CurveDesignMode)
    m_manipulator->setView(backView);
  update();
  // Emitted last, when the design, the animation and both overlay groups already agree on the jaw
  // shown.
  emit jawsShown(LowerJawOnly);
}

void QtOSGScene::showUpperJaw()
{
  hideDraggerOnJaw('L');
  m_designPort->showUpperJawOnly();
  m_animationPort->showUpper();
  setGroupVisibility(m_compareGroup.get(), UpperJawOnly);
  setGroupVisibility(m_originalCurveGroup.get(), UpperJawOnly);
  if (m_designMode == CurveDesignMode)
    m_manipulator->setView(frontView);
  update();
  emit jawsShown(UpperJawOnly);
}

void QtOSGScene::enterCompareMode()
{
  // A second pair of copies on top of the first would only hide the first.
  if (m_compareGroup->getNumChildren() == 0) {
    for (bool upper : { true, false }) {
      osg::ref_ptr<osg::Node> copy = m_designPort->createComparisonModel(upper);
      // An empty group stands in for a jaw without a copy. Without it the lower copy would slide
      // to index 0 and setGroupVisibility would treat it as the upper jaw.
      m_compareGroup->addChild(copy ? copy.get() : new osg::Group);
    }
    // New copies start with their default masks, so they are matched at once to the jaw on
    // display.
    setGroupVisibility(m_compareGroup.get(), m_designPort->displayMode());
  }
  showOperateTip(QStringLiteral("success"), QStringLiteral("进入对比模式"));
  update();
}

void QtOSGScene::exitCompareMode()
{
  // Emptying the group is also what lets enterCompareMode build fresh copies next time, as it
  // builds only when it finds no children.
  m_compareGroup->removeChildren(0, m_compareGroup->getNumChildren());
  showOperateTip(QStringLiteral("warning"), QStringLiteral("退出对比模式"));
  update();
}

// The measuring handler takes the place of the pickers, so that a click sets a measuring point
// without selecting a tooth as well. The design mode stays as it is, and clearMeasurement reads it
// to know which pickers to put back.
void QtOSGScene::enterMeasureMode()
{
  addEventHandler(m_measure.get());
  removeEventHandler(m_pickNode.get());
  if (m_designMode == AttachmentDesignMode)
    removeEventHandler(m_pickTriangle.get());
  m_draggerManager->clearSelection();
  showOperateTip(QStringLiteral("success"), QStringLiteral("进入测量模式"));
}

void QtOSGScene::clearMeasurement()
{
  m_measure->reset();
  m_measure->clearMeasurements();
  removeEventHandler(m_measure.get());
  // The pickers return only if no animation is on display. When an animation was started while
  // measuring, they stay out here and clearAnimation brings them back; it makes the opposite check
  // for a running measurement.
  if (!hasModel("ANIMATIONMODEL"))
    addEventHandler(m_pickNode.get());
  if (m_designMode == AttachmentDesignMode && !hasModel("ANIMATIONMODEL"))
    addEventHandler(m_pickTriangle.get());
  showOperateTip(QStringLiteral("warning"), QStringLiteral("测量结果已清除"));
}

// Replaces the design model by the animation in the scene. At least one tooth must have a matrix
// other than identity; if none has, the user is told and the function returns false with the scene
// untouched.
bool QtOSGScene::createAnimation()
{
  const MatrixTransformList teeth = m_designPort->teeth();
  const bool anyMoved = std::any_of(teeth.begin(), teeth.end(), [](const auto& tooth) {
    return tooth && !tooth->getMatrix().isIdentity();
  });
  if (!anyMoved) {
    showMessageBox(QMessageBox::Warning, QStringLiteral("警告"), QStringLiteral("未进行虚拟设计"));
    return false;
  }
  m_draggerManager->clearSelection();
  removeEventHandler(m_pickNode.get());
  if (m_designMode == AttachmentDesignMode)
    removeEventHandler(m_pickTriangle.get());

  const bool realTime = platform::storedFlag(QStringLiteral("animRealTimeCal"), true);

  // Both sides start from full visibility before the animation is loaded.
  showAllJaws();
  m_animationPort->loadAnimation(realTime);
  // The design's overlays show the design's pose; left on, they would come back with the design
  // while the window's buttons, switched off for the animation, say they are off.
  m_designPort->hideArchCurve();
  m_designPort->hideToothNumbers();
  m_designPort->hideStripping();
  // The two model nodes trade places under m_root, and clearAnimation does the reverse. The
  // overlay switches below ask hasModel which one is present.
  m_root->removeChild(m_designPort->modelNode());
  m_root->addChild(m_animationPort->modelNode());
  if (realTime) {
    switch (m_designPort->displayMode()) {
      case LowerJawOnly:
        m_animationPort->showLower();
        break;
      case UpperJawOnly:
        m_animationPort->showUpper();
        break;
      default:
        m_animationPort->showBoth();
        break;
    }
  }
  return true;
}

// Undoes createAnimation's swap of models and handlers. The overlays that were hidden there stay
// off until they are switched on again.
void QtOSGScene::clearAnimation()
{
  m_animationPort->clearAnimation();
  m_root->removeChild(m_animationPort->modelNode());
  m_root->addChild(m_designPort->modelNode());
  if (!hasEventHandler("MEASURE")) {
    addEventHandler(m_pickNode.get());
    if (m_designMode == AttachmentDesignMode)
      addEventHandler(m_pickTriangle.get());
  }
  showOperateTip(QStringLiteral("warning"), QStringLiteral("动画已清除"));
}

// Like the other overlay switches below, this acts on the model now in the scene, design before
// animation. With neither present only the tip and the repaint remain.
void QtOSGScene::showArchCurve()
{
  if (hasModel("DESIGNMODEL"))
    m_designPort->showArchCurve();
  else if (hasModel("ANIMATIONMODEL"))
    m_animationPort->showCurve();
  showOperateTip(QStringLiteral("success"), QStringLiteral("牙弓曲线已开启"));
  update();
}

void QtOSGScene::hideArchCurve()
{
  if (hasModel("DESIGNMODEL"))
    m_designPort->hideArchCurve();
  else if (hasModel("ANIMATIONMODEL"))
    m_animationPort->clearCurve();
  showOperateTip(QStringLiteral("warning"), QStringLiteral("牙弓曲线已关闭"));
  update();
}

void QtOSGScene::showToothNumbers()
{
  if (hasModel("DESIGNMODEL"))
    m_designPort->showToothNumbers();
  else if (hasModel("ANIMATIONMODEL"))
    m_animationPort->showNumber();
  update();
}

void QtOSGScene::hideToothNumbers()
{
  if (hasModel("DESIGNMODEL"))
    m_designPort->hideToothNumbers();
  else if (hasModel("ANIMATIONMODEL"))
    m_animationPort->clearNumber();
  update();
}

void QtOSGScene::showStripping()
{
  if (hasModel("DESIGNMODEL"))
    m_designPort->showStripping();
  else if (hasModel("ANIMATIONMODEL"))
    m_animationPort->showStripping();
  update();
}

void QtOSGScene::hideStripping()
{
  if (hasModel("DESIGNMODEL"))
    m_designPort->hideStripping();
  else if (hasModel("ANIMATIONMODEL"))
    m_animationPort->clearStripping();
  update();
}

// One shared group holds both curves and hangs under the design and the animation at once, so the
// curves stay visible when the models are swapped. The containsNode checks keep a repeated call
// from adding it a second time.
void QtOSGScene::showOriginalCurve()
{
  if (m_originalCurveGroup->getNumChildren() == 0) {
    for (bool upper : { true, false }) {
      osg::ref_ptr<osg::Node> curve = m_designPort->createOriginalCurve(upper);
      // As with the comparison copies, a missing curve leaves an empty group to keep upper at 0
      // and lower at 1.
      m_originalCurveGroup->addChild(curve ? curve.get() : new osg::Group);
    }
  }
  if (osg::Group* group = m_designPort->firstChildGroup()) {
    if (!group->containsNode(m_originalCurveGroup.get()))
      group->addChild(m_originalCurveGroup.get());
  }
  osg::Group* animation = m_animationPort->modelNode();
  if (animation && !animation->containsNode(m_originalCurveGroup.get()))
    animation->addChild(m_originalCurveGroup.get());
  setGroupVisibility(m_originalCurveGroup.get(), m_designPort->displayMode());
  update();
}

void QtOSGScene::hideOriginalCurve()
{
  if (osg::Group* group = m_designPort->firstChildGroup())
    group->removeChild(m_originalCurveGroup.get());
  if (osg::Group* animation = m_animationPort->modelNode())
    animation->removeChild(m_originalCurveGroup.get());
  // Dropping the curves makes the next showOriginalCurve ask the design port for new ones.
  m_originalCurveGroup->removeChildren(0, m_originalCurveGroup->getNumChildren());
  update();
}

// Repaints for on and off alike, and passes the port's own answer back to the caller.
bool QtOSGScene::runOcclusionCheck(bool on)
{
  const bool shown = m_designPort->detectOcclusalContacts(on);
  update();
  return shown;
}
