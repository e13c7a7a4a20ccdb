// The design commands of the 3D view: automatic arrangement and the attachment operations, each
// confirmed with the user before the design model carries it out.
#include "scene/QtOSGScene.h"

#include "geometry/toothFacePlacement.h"
#include "geometry/toothNameLayout.h"
#include "scene/DesignModelPort.h"
#include "scene/DraggerManager.h"
#include "scene/PickNode.h"
#include "scene/PickTriangle.h"

#include <osg/MatrixTransform>

#include <QFont>
#include <QMessageBox>
#include <QProgressDialog>

#include <algorithm>

// The dialog has the view as its Qt parent, but the returned pointer owns it: letting the pointer
// go takes the dialog down and detaches it from the view, so the caller keeps it for the whole
// operation.
std::unique_ptr<QProgressDialog> QtOSGScene::createProgress(const QString& label,
                                                            const QString& title, int maximum)
{
  auto progress =
    std::make_unique<QProgressDialog>(label, QStringLiteral("取消"), 0, maximum, this);
  progress->setWindowTitle(title);
  // Passing null removes the button the constructor made from its label, so the user cannot cancel
  // and the operation runs to its own end.
  progress->setCancelButton(nullptr);
  progress->setFont(QFont(QStringLiteral("微软雅黑")));
  // Modal: while the operation lets events in, the window takes no other command.
  progress->setWindowModality(Qt::ApplicationModal);
  // By default Qt holds a progress dialog back for some seconds; zero lets it appear even for a
  // short operation.
  progress->setMinimumDuration(0);
  progress->setValue(0);
  progress->show();
  return progress;
}

void QtOSGScene::dropPickedNodes()
{
  // Emptying the pick list resets its mode, which the design mode still needs.
  const int mode = m_pickNode->pickMode();
  m_pickNode->clearPicked();
  m_pickNode->setPickMode(mode);
}

void QtOSGScene::autoDesign()
{
  if (m_designPort->incompleteDentition()) {
    showMessageBox(QMessageBox::Warning, QStringLiteral("警告"),
                   QStringLiteral("此功能不适用于缺牙病例"));
    return;
  }
  // A tooth counts as moved when its matrix is not exactly the identity, so a single 0.1 mm step
  // on one tooth is enough to bring up the warning that a design will be lost. Null entries are
  // skipped.
  const MatrixTransformList teeth = m_designPort->teeth();
  const bool moved = std::any_of(teeth.begin(), teeth.end(), [](const auto& tooth) {
    return tooth && !tooth->getMatrix().isIdentity();
  });
  const QMessageBox::StandardButton answer =
    moved ? showMessageBox(QMessageBox::Question, QStringLiteral("警告"),
                           QStringLiteral("此操作将删除目前的设计结果，是否继续?"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
          : showMessageBox(QMessageBox::Question, QStringLiteral("提示"),
                           QStringLiteral("是否自动排列牙齿?"), QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::No);
  if (answer != QMessageBox::Yes)
    return;
  m_draggerManager->clearSelection();
  m_designPort->autoArrangeTeeth();
  // Requested before the note below, whose modal box runs its own event loop: the new arrangement
  // can be painted while the user reads it.
  update();
  showMessageBox(QMessageBox::Warning, QStringLiteral("提示"),
                 QStringLiteral("智能排牙功能正在自我学习完善中，当前排牙结果仅供参考"));
}

void QtOSGScene::autoAddAttachments(int variant)
{
  // The count is taken before anything changes and selects both question and title. Only visible
  // attachments count, so a case whose attachments are all hidden gets the plain question.
  const QString question = m_designPort->countVisibleAttachments() != 0
                             ? QStringLiteral("此操作将删除已添加的附件，是否继续?")
                             : QStringLiteral("是否自动添加附件?");
  const QString title = m_designPort->countVisibleAttachments() != 0 ? QStringLiteral("警告")
                                                                     : QStringLiteral("提示");
  if (showMessageBox(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No,
                     QMessageBox::No) != QMessageBox::Yes)
    return;
  // The attachments in the selection are about to go.
  dropPickedNodes();
  m_draggerManager->clearSelection();
  showAllJaws();
  // Only 1 selects crosses; 0 and every other value place by movement.
  m_designPort->autoAddAttachments(variant == 1);
  m_modified = true;
  update();
  showOperateTip(QStringLiteral("success"), QStringLiteral("已为所有牙齿自动添加附件"));
}

void QtOSGScene::addAttachment(int shape)
{
  osg::ref_ptr<osg::MatrixTransform> tooth = m_pickTriangle->pickedTooth();
  if (!tooth) {
    showMessageBox(QMessageBox::Warning, QStringLiteral("警告"), QStringLiteral("请先选择牙齿"));
    return;
  }
  m_modified = true;
  osg::Matrixd placement;
  if (m_pickTriangle->hasPickedPoint()) {
    // Matrices apply left to right: the view's rotation, the move to the picked point, then the
    // inverse of the tooth's matrix, which brings the result into the tooth's own frame. For a
    // tooth moved by (0, 0, 2) and a point at (5, 1, 4), the translation becomes (5, 1, 2).
    placement = viewRotation();
    placement.setTrans(m_pickTriangle->pickedPoint());
    placement = placement * osg::Matrixd::inverse(tooth->getMatrix());
    const std::string& name = tooth->getName();
    // Upper teeth get a half turn about the attachment's own Z axis. Multiplied on the left it
    // acts first, so (1, 0, 0) starts as (-1, 0, 0) while the origin still lands on the picked
    // point. The length test keeps a short name from being read past its end.
    if (name.size() > static_cast<std::size_t>(geometry::toothJawIndex) &&
        name[geometry::toothJawIndex] == 'U')
      placement = osg::Matrixd::rotate(osg::PI, osg::Z_AXIS) * placement;
  } else {
    placement = geometry::toothFacePlacement(tooth.get(), true, false);
  }
  m_designPort->addAttachment(shape, tooth.get(), placement);
  update();
}

bool QtOSGScene::optimizeAttachments()
{
  const bool optimised = m_designPort->optimizeAttachments();
  // Redrawn on failure too, since other attachments may have been changed before one failed.
  update();
  return optimised;
}

void QtOSGScene::deleteAttachment()
{
  // The counted reference keeps the node alive past its deletion by the design model, because its
  // colour and its place in the selection are dealt with afterwards.
  osg::ref_ptr<osg::MatrixTransform> attachment = lastPicked();
  // Only an attachment model can be deleted; a tooth picked in another mode is no attachment.
  if (!attachment || !m_designPort->isAttachmentModel(attachment.get())) {
    showMessageBox(QMessageBox::Warning, QStringLiteral("警告"), QStringLiteral("请先选择附件"));
    return;
  }
  if (showMessageBox(QMessageBox::Question, QStringLiteral("警告"),
                     QStringLiteral("此操作将删除该附件，是否继续?"),
                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  m_designPort->deleteAttachment(attachment.get());
  m_modified = true;
  m_draggerManager->clearSelection();
  // A hidden attachment left in the selection would take the next fine step unseen; an undo
  // brings it back, then in its normal colour.
  PickNode::resetNodeColor(attachment.get());
  m_pickNode->forgetNode(attachment.get());
  update();
}

void QtOSGScene::deleteAllAttachments()
{
  if (showMessageBox(QMessageBox::Question, QStringLiteral("警告"),
                     QStringLiteral("此操作将删除所有附件，是否继续?"),
                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  m_designPort->deleteAllAttachments();
  // The whole selection goes, picked teeth included, but the pick mode stays, so the user can go
  // on picking in the present design mode.
  dropPickedNodes();
  m_modified = true;
  m_draggerManager->clearSelection();
  update();
}
