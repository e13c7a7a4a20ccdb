// Moving, turning, trimming and resetting the selected tooth or attachment in the 3D view.
#include "scene/QtOSGScene.h"

#include "geometry/descriptionPoint.h"
#include "geometry/exceedsMoveLimit.h"
#include "geometry/maxAbsOfThree.h"
#include "geometry/pointDistance.h"
#include "geometry/quatToEuler.h"
#include "scene/DesignModelPort.h"
#include "scene/DraggerManager.h"
#include "scene/PickNode.h"
#include "scene/draggerOrientation.h"

#include <osgManipulator/Dragger>

namespace {

constexpr double trimStepMm = 0.1;
// In radians, as osg::Matrixd::rotate expects; 0.1 is about 5.7 degrees.
constexpr double trimStepRad = 0.1;
const char* const moveDraggerName = "_mMoveDragger";
const char* const rotateDraggerName = "_mRotateDragger";

bool contains(const std::string& name, const char* part)
{
  return name.find(part) != std::string::npos;
}

// The centre of the node's mesh carried by `matrix` into the node's parent frame; the matrix's
// own origin for a node without mesh.
osg::Vec3d meshCentre(const osg::MatrixTransform& node, const osg::Matrixd& matrix)
{
  // The bound of the first child is in the node's local frame, so the node's own matrix has not
  // been applied to it yet and is multiplied in exactly once below.
  const osg::Vec3d local =
    node.getNumChildren() > 0 ? osg::Vec3d(node.getChild(0)->getBound().center()) : osg::Vec3d();
  return local * matrix;
}

// The step of the trim table for a translation along `axis`; Z runs against the button, so
// "up" lowers along Z.
osg::Matrixd trimTranslation(int axis, double sign)
{
  switch (axis) {
    case 1:
      return osg::Matrixd::translate(trimStepMm * sign, 0.0, 0.0);
    case 2:
      return osg::Matrixd::translate(0.0, trimStepMm * sign, 0.0);
    default:
      return osg::Matrixd::translate(0.0, 0.0, -trimStepMm * sign);
  }
}

// axis must be 1, 2 or 3, as it indexes the table directly after subtracting one. trimModel
// rejects other values before it gets here.
osg::Matrixd trimRotation(int axis, double sign)
{
  const osg::Vec3d axes[] = { osg::X_AXIS, osg::Y_AXIS, osg::Z_AXIS };
  return osg::Matrixd::rotate(trimStepRad * sign, axes[axis - 1]);
}

// A turn by `rotation` about `centre` (row-vector convention: to the centre's frame, turn, back).
osg::Matrixd turnAbout(const osg::Vec3d& centre, const osg::Matrixd& rotation)
{
  // Points are multiplied from the left, so the leftmost matrix acts first. The centre itself goes
  // to the origin, is not moved by the turn and comes back to its place, so a tooth turns on the
  // spot.
  return osg::Matrixd::translate(-centre) * rotation * osg::Matrixd::translate(centre);
}

} // namespace

// The most recent pick is the last in the list; null means that nothing is picked. The pointer is
// not owning, so callers that go on to change the scene or open a box hold it in a ref_ptr.
osg::MatrixTransform* QtOSGScene::lastPicked() const
{
  const MatrixTransformList& picked = m_pickNode->pickedNodes();
  return picked.empty() ? nullptr : picked.back().get();
}

std::string QtOSGScene::currentDraggerName() const
{
  const osgManipulator::Dragger* dragger = m_draggerManager->currentDragger();
  return dragger ? dragger->getName() : std::string();
}

// Returns true when the caller has to stop. Curve mode has no message of its own, so there the
// action ends silently.
bool QtOSGScene::reportMissingPick()
{
  if (lastPicked())
    return false;
  if (m_designMode == GeneralDesignMode)
    showMessageBox(QMessageBox::Critical, QStringLiteral("错误"), QStringLiteral("请先选择牙齿"));
  else if (m_designMode == AttachmentDesignMode)
    showMessageBox(QMessageBox::Critical, QStringLiteral("错误"), QStringLiteral("请先选择附件"));
  return true;
}

void QtOSGScene::activateDragger(const std::string& name)
{
  if (reportMissingPick())
    return;
  // Matches the suffix that setToothLocked appends to the name.
  if (contains(lastPicked()->getName(), "locked")) {
    showMessageBox(QMessageBox::Warning, QStringLiteral("警告"),
                   QStringLiteral("当前牙齿被锁定，请解除锁定"));
    return;
  }
  // The active dragger is released first, so the new one is set up from a clean state even when
  // the same tool is chosen twice.
  m_draggerManager->selectDragger(std::string());
  m_draggerManager->selectDragger(name);
  update();
}

void QtOSGScene::activateMoveDragger()
{
  activateDragger(moveDraggerName);
}

void QtOSGScene::activateRotateDragger()
{
  activateDragger(rotateDraggerName);
}

// One press of a trim button. In general mode the active dragger decides whether the step moves or
// turns the tooth. In attachment mode the axis decides: 1 and 2 slide along X and Y, 3 turns about
// Z, and the fitting dragger is brought up if another one is active.
void QtOSGScene::trimModel(bool increase, int axis)
{
  if (reportMissingPick())
    return;
  if (axis < 1 || axis > 3)
    return;
  // The ref_ptr keeps the node alive through the message boxes and dragger changes below.
  osg::ref_ptr<osg::MatrixTransform> node = lastPicked();
  const osg::Vec3d centre = meshCentre(*node, node->getMatrix());
  const double sign = increase ? 1.0 : -1.0;
  const std::string dragger = currentDraggerName();

  if (m_designMode == GeneralDesignMode) {
    if (dragger.empty()) {
      showMessageBox(QMessageBox::Critical, QStringLiteral("错误"),
                     QStringLiteral("请先选择三维工具"));
      return;
    }
    if (contains(dragger, moveDraggerName))
      applyTrimStep(trimTranslation(axis, sign), node.get());
    else if (contains(dragger, rotateDraggerName))
      applyTrimStep(turnAbout(centre, trimRotation(axis, sign)), node.get());
  } else if (m_designMode == AttachmentDesignMode) {
    if (axis == 3) {
      if (!contains(dragger, rotateDraggerName))
        activateRotateDragger();
      applyTrimStep(turnAbout(centre, trimRotation(3, sign)), node.get());
    } else {
      if (!contains(dragger, moveDraggerName))
        activateMoveDragger();
      const osg::Matrixd step = axis == 1 ? osg::Matrixd::translate(trimStepMm * sign, 0.0, 0.0)
                                          : osg::Matrixd::translate(0.0, trimStepMm * sign, 0.0);
      applyTrimStep(step, node.get());
    }
  }
}

void QtOSGScene::applyTrimStep(const osg::Matrixd& step, osg::MatrixTransform* node)
{
  if (!node)
    return;
  // The step is multiplied on the right, so it acts in the parent frame, whatever way the tooth is
  // turned. A tooth at x = 2.0 trimmed up along axis 1 ends at x = 2.1.
  const osg::Matrixd moved = node->getMatrix() * step;
  osgManipulator::Dragger* dragger = m_draggerManager->currentDragger();

  // Attachments take their own path: the movement limit, the displacement figures and the curve
  // updates below apply to teeth only.
  if (contains(node->getName(), "attach")) {
    osg::Matrixd old = node->getMatrix();
    node->setMatrix(moved);
    if (dragger)
      dragger->setMatrix(dragger->getMatrix() * step);
    m_designPort->updateAttachment(node, old);
    update();
    return;
  }

  // Tested on the new matrix before anything is stored, so a refused step leaves tooth, dragger
  // and listeners as they were.
  if (geometry::exceedsMoveLimit(node, moved)) {
    showOperateTip(QStringLiteral("warning"), QStringLiteral("调整范围超过阈值"));
    return;
  }
  osg::Matrixd old = node->getMatrix();
  node->setMatrix(moved);
  if (dragger)
    dragger->setMatrix(dragger->getMatrix() * step);
  // Sent after the node has its new matrix, with the former one alongside, so a receiver has both
  // poses.
  emit trimDraged(node, old);

  const osg::Vec3d centre = meshCentre(*node, moved);
  // Taking the translation off on the right leaves the rotation part alone, so q is the tooth's
  // whole turn since the identity pose, not just this step.
  const osg::Quat q = (moved * osg::Matrixd::inverse(osg::Matrixd::translate(centre))).getRotate();
  const osg::Vec3d angles = geometry::quatToEuler(q.x(), q.y(), q.z(), q.w());
  const double angle = geometry::maxAbsOfThree(angles[0], angles[1], angles[2]);
  const osg::Vec3d reference = geometry::descriptionPoint(node, geometry::scannedCentreDescription);
  // Measured from the scanned centre stored in the node's descriptions to the present mesh centre,
  // so it is the total displacement and does not add up the single steps.
  const double distance = geometry::pointDistance(centre.x(), centre.y(), centre.z(), reference.x(),
                                                  reference.y(), reference.z());
  const QString name = QString::fromStdString(node->getName());
  m_designPort->updateNurbsSurface(name, moved);
  m_designPort->updateGeneralCurve(node);
  emit updateCosine(name, distance, angle);
  update();
}

// Puts a tooth back to the identity matrix in general mode, or an attachment back to its defaults
// in attachment mode. Both ask first, with No preselected, and anything but Yes leaves the design
// unchanged.
void QtOSGScene::clearToothDesign()
{
  if (reportMissingPick())
    return;
  osg::ref_ptr<osg::MatrixTransform> node = lastPicked();

  if (m_designMode == GeneralDesignMode) {
    // A tooth already at identity has nothing to delete, so no question is asked.
    if (contains(node->getName(), "attach") || node->getMatrix().isIdentity())
      return;
    if (showMessageBox(QMessageBox::Question, QStringLiteral("警告"),
                       QStringLiteral("此操作将删除该牙齿矫治信息，是否继续?"),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return;
    osg::Matrixd old = node->getMatrix();
    node->setMatrix(osg::Matrixd::identity());
    if (osgManipulator::Dragger* dragger = m_draggerManager->currentDragger()) {
      // The node's bound includes its matrix, so it has to be read after the reset above; only
      // then does the dragger land on the tooth's original position.
      dragger->setMatrix(scene::draggerOrientation(node.get(), osg::Matrixd::identity()) *
                         osg::Matrixd::translate(node->getBound().center()));
    }
    emit trimDraged(node.get(), old);
    m_designPort->updateNurbsSurface(QString::fromStdString(node->getName()),
                                     osg::Matrixd::identity());
    m_designPort->updateGeneralCurve(node.get());
    m_modified = true;
    emit clearCosine(QString::fromStdString(node->getName()));
    update();
  } else if (m_designMode == AttachmentDesignMode) {
    if (!contains(node->getName(), "attach") || !m_designPort->isAttachmentModel(node.get()))
      return;
    if (showMessageBox(QMessageBox::Question, QStringLiteral("警告"),
                       QStringLiteral("此操作将重置该附件到默认尺寸和默认位置，是否继续?"),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return;
    m_designPort->resetAttachment(node.get());
    m_modified = true;
    update();
  }
}

// For a node about to leave the design: it is taken out of the picks, and the dragger is released
// if it was among its targets. Other selections are not disturbed.
void QtOSGScene::forgetNode(osg::MatrixTransform* node)
{
  if (!node)
    return;
  m_pickNode->forgetNode(node);
  const MatrixTransformList& targets = m_draggerManager->targets();
  if (std::any_of(targets.begin(), targets.end(),
                  [node](const auto& target) { return target.get() == node; }))
    m_draggerManager->clearSelection();
}

void QtOSGScene::resetSelection()
{
  if (osg::MatrixTransform* picked = lastPicked())
    PickNode::resetNodeColor(picked);
  // Clearing the picks resets the pick mode, which the current design mode still needs.
  const int mode = m_pickNode->pickMode();
  m_pickNode->clearPicked();
  m_pickNode->setPickMode(mode);
  m_draggerManager->clearSelection();
}
