// The attachments of the design model: adding them by hand or automatically, optimising,
// checking a drag, resetting and deleting them.
#include "design/OSGDesignModel.h"

#include "design/AttachEditCommand.h"
#include "design/AttachmentFilletRace.h"
#include "design/AttachmentShape.h"
#include "design/DesignPrompts.h"
#include "design/OSGAttachmentModel.h"
#include "design/WorkingStage.h"
#include "design/advanceProgress.h"
#include "design/attachmentColours.h"
#include "design/automaticAttachment.h"
#include "design/freeAttachmentName.h"
#include "design/runInOrder.h"
#include "platform/usableCores.h"

#include "geometry/descriptionPoint.h"
#include "geometry/materials.h"
#include "geometry/occt/SolidHelperPool.h"
#include "geometry/occt/filletInHelper.h"
#include "geometry/occt/runGuarded.h"
#include "geometry/quatToEuler.h"
#include "geometry/toothFacePlacement.h"
#include "geometry/toothNameLayout.h"

#include <osg/ComputeBoundsVisitor>
#include <osg/Math>

#include <QProgressDialog>
#include <QSet>

#include <algorithm>
#include <exception>
#include <functional>
#include <numeric>
#include <optional>

namespace {

const QString attachmentOffCrownTip = QStringLiteral("附件超出牙冠范围，无法调整到该位置");
constexpr unsigned int shownMask = 1;
constexpr unsigned int hiddenMask = 0;
// Crosses go on teeth 1-5 only; the wider back teeth take an ellipse instead.
constexpr int firstToothWithoutCross = 6;
// Upper anterior attachments sit this fraction of the tooth's height towards the incisal edge.
constexpr int lastShiftedUpperTooth = 3;
constexpr double upperAnteriorShiftPerHeight = 0.1;
// Progress steps of automatic placement beyond one per tooth: one per quadrant pruned.
constexpr int pruneSteps = 4;

OSGAttachmentModel* asAttachment(osg::Node* node)
{
  return dynamic_cast<OSGAttachmentModel*>(node);
}

void colourBody(OSGAttachmentModel& attachment, const osg::Vec4d& colour)
{
  if (attachment.getNumChildren() == 0)
    return;
  geometry::setMaterialColor(attachment.getChild(0)->getOrCreateStateSet(), colour.r(), colour.g(),
                             colour.b(), colour.a());
}

// A body for the attachment that no kernel or geometry exception leaves: one counts as a body
// that could not be built (null), which leaves the attachment as it was. Safe on a worker thread
// as long as nothing else uses the attachment and its tooth. `helpers` as for `buildGeometry`.
osg::ref_ptr<osg::Group> buildSafely(OSGAttachmentModel& attachment, const AttachmentModelPar& par,
                                     const osg::Matrixd& matrix, bool allowShrink, bool optimise,
                                     geometry::SolidHelperPool* helpers = nullptr)
{
  osg::ref_ptr<osg::Group> body;
  geometry::runGuarded(QStringLiteral("Attachment build"), [&] {
    body = attachment.buildGeometry(par, matrix, allowShrink, optimise, helpers);
  });
  return body;
}

bool rebuildSafely(OSGAttachmentModel& attachment, const AttachmentModelPar& par,
                   const osg::Matrixd& matrix, bool allowShrink, bool optimise)
{
  const osg::ref_ptr<osg::Group> body = buildSafely(attachment, par, matrix, allowShrink, optimise);
  if (body)
    attachment.placeBody(body.get());
  return body.valid();
}

// An automatic attachment built but not yet hung under its tooth; no body when it did not fit.
struct PreparedAttachment
{
  osg::ref_ptr<OSGAttachmentModel> attachment;
  osg::ref_ptr<osg::Group> body;
  osg::Matrixd placement;
};

// The tooth's name, "_attach" and the smallest number that no child of the tooth carries and no
// stage lists (`listed`).
std::string newAttachmentName(const osg::MatrixTransform& tooth, const QSet<QString>& listed)
{
  return design::freeAttachmentName(
           tooth, QString::fromStdString(tooth.getName()) + QStringLiteral("_attach"), listed)
    .toStdString();
}

// A copy of `attachment` as it stands takes its name and its place under `tooth`, hidden in the
// working stage and coloured as an attachment at rest; `attachment` takes `ownName` and goes last.
// The copy is new to the view, the editors and the undo steps, which all go on holding
// `attachment`: only the names tell the stages which one each shows.
void keepCopyForEarlierStages(osg::MatrixTransform& tooth, OSGAttachmentModel& attachment,
                              const std::string& ownName)
{
  const osg::ref_ptr<OSGAttachmentModel> held = &attachment;
  const osg::ref_ptr<OSGAttachmentModel> kept = new OSGAttachmentModel(attachment);
  kept->setName(attachment.getName());
  kept->setNodeMask(hiddenMask);
  // The body may carry the colour of a pick.
  colourBody(*kept, attachment.getName().find("unedit") == std::string::npos
                      ? design::attachmentColour
                      : design::keptAttachmentColour);
  tooth.setChild(tooth.getChildIndex(&attachment), kept.get());
  attachment.setName(ownName);
  tooth.addChild(&attachment);
}

// Extent along Y (mm) of the tooth's geometry in its own coordinates.
double toothHeight(const osg::MatrixTransform& tooth)
{
  if (tooth.getNumChildren() == 0)
    return 0.0;
  osg::ComputeBoundsVisitor bounds;
  const_cast<osg::Node*>(tooth.getChild(0))->accept(bounds);
  const osg::BoundingBox& box = bounds.getBoundingBox();
  return box.valid() ? box.yMax() - box.yMin() : 0.0;
}

int toothNumberOf(const osg::MatrixTransform& tooth)
{
  const std::string& name = tooth.getName();
  const auto index = static_cast<std::size_t>(geometry::toothDigitIndex);
  return name.size() > index && name[index] >= '0' && name[index] <= '9' ? name[index] - '0' : 0;
}

// The planned movement of a tooth from its scan: shift per axis (mm, absolute) from its reference
// point to the centre of its geometry, and the three Euler angles of its turn (degrees, absolute).
std::pair<osg::Vec3d, osg::Vec3d> plannedMovement(const osg::MatrixTransform& tooth)
{
  const osg::Matrixd& matrix = tooth.getMatrix();
  const osg::Vec3f centre = tooth.getNumChildren() > 0
                              ? osg::Vec3f(tooth.getChild(0)->getBound().center() * matrix)
                              : osg::Vec3f(matrix.getTrans());
  const osg::Vec3d reference =
    geometry::descriptionPoint(&tooth, geometry::scannedCentreDescription);
  const osg::Vec3d shift(std::abs(centre.x() - reference.x()), std::abs(centre.y() - reference.y()),
                         std::abs(centre.z() - reference.z()));
  const osg::Quat q = matrix.getRotate();
  const osg::Vec3d angles = geometry::quatToEuler(q.x(), q.y(), q.z(), q.w());
  const osg::Vec3d turn(std::abs(osg::RadiansToDegrees(angles.x())),
                        std::abs(osg::RadiansToDegrees(angles.y())),
                        std::abs(osg::RadiansToDegrees(angles.z())));
  return { shift, turn };
}

// The centre of the tooth's own face (no half turn): the ray that finds it passes through the
// tooth's attachments, which are hidden from it meanwhile.
osg::Matrixd facePlacementBelowAttachments(osg::MatrixTransform& tooth, bool* hit)
{
  std::vector<std::pair<osg::Node*, osg::Node::NodeMask>> masks;
  for (unsigned int i = 1; i < tooth.getNumChildren(); ++i) {
    masks.emplace_back(tooth.getChild(i), tooth.getChild(i)->getNodeMask());
    tooth.getChild(i)->setNodeMask(hiddenMask);
  }
  const osg::Matrixd placement = geometry::toothFacePlacement(&tooth, true, false, hit);
  for (const auto& [child, mask] : masks)
    child->setNodeMask(mask);
  return placement;
}

// How long building the automatic attachment takes, by rank: crosses longest, ellipses shortest,
// nothing at all the least.
int buildWeight(const std::optional<design::AutomaticAttachment>& choice, int toothNumber)
{
  if (!choice)
    return 0;
  if (choice->shapeCode == CrossShape)
    return toothNumber < firstToothWithoutCross ? 3 : 1;
  return choice->shapeCode == EllipseShape ? 1 : 2;
}

// The automatic attachment of `shapeCode` for `movementKind` on `tooth`, built at the centre of
// the tooth's face (its solid in `helpers` when given). Reads only the tooth (whose bounds must be
// computed already), so teeth can be prepared side by side.
PreparedAttachment prepareAutomaticAttachment(osg::MatrixTransform* tooth, int shapeCode,
                                              int movementKind, int toothNumber,
                                              geometry::SolidHelperPool* helpers = nullptr)
{
  PreparedAttachment prepared;
  if (shapeCode == CrossShape && toothNumber >= firstToothWithoutCross)
    shapeCode = EllipseShape;
  prepared.attachment = new OSGAttachmentModel(tooth, shapeCode);
  AttachmentModelPar par;
  prepared.attachment->defaultParameters(par, shapeCode);
  design::adjustForMovement(par, shapeCode, movementKind);

  bool hit = false;
  prepared.placement = geometry::toothFacePlacement(tooth, true, true, &hit);
  if (!hit)
    return prepared;
  const std::string& name = tooth->getName();
  if (name.size() > static_cast<std::size_t>(geometry::toothJawIndex) &&
      name[geometry::toothJawIndex] == 'U' && toothNumber <= lastShiftedUpperTooth)
    prepared.placement =
      osg::Matrixd::translate(0.0, -upperAnteriorShiftPerHeight * toothHeight(*tooth), 0.0) *
      prepared.placement;
  prepared.body = buildSafely(*prepared.attachment, par, prepared.placement, true, false, helpers);
  return prepared;
}

} // namespace

QMessageBox::StandardButton OSGDesignModel::ask(QMessageBox::Icon icon, const QString& title,
                                                const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
{
  if (m_prompts)
    return m_prompts->showMessageBox(icon, title, text, buttons, defaultButton);
  qInfo("%s: %s", qPrintable(title), qPrintable(text));
  return defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : defaultButton;
}

std::unique_ptr<QProgressDialog> OSGDesignModel::createProgress(const QString& label,
                                                                const QString& title, int maximum)
{
  return m_prompts ? m_prompts->createProgress(label, title, maximum) : nullptr;
}

void OSGDesignModel::attachBuilt(OSGAttachmentModel* attachment, osg::MatrixTransform* tooth,
                                 const osg::Matrixd& placement)
{
  attachment->setName(newAttachmentName(*tooth, stageAttachments(*tooth)));
  attachment->setMatrix(placement);
  colourBody(*attachment, design::attachmentColour);
  attachment->setNodeMask(shownMask);
  tooth->addChild(attachment);
  emit currentStageChanged();
}

bool OSGDesignModel::addAttachment(int shapeCode, osg::MatrixTransform* tooth,
                                   osg::Matrixd placement)
{
  if (!tooth)
    return false;
  const AttachmentSnapshot before(m_teeth);
  osg::ref_ptr<OSGAttachmentModel> attachment = new OSGAttachmentModel(tooth, shapeCode);
  AttachmentModelPar par;
  attachment->defaultParameters(par, shapeCode);
  if (!rebuildSafely(*attachment, par, placement, true, false)) {
    ask(QMessageBox::Warning, QStringLiteral("警告"),
        QStringLiteral("无法添加附件，请检查附件类型和添加位置"), QMessageBox::Ok,
        QMessageBox::NoButton);
    return false;
  }
  attachBuilt(attachment.get(), tooth, placement);
  announceAttachmentChange(QStringLiteral("添加附件"), before);
  return true;
}

bool OSGDesignModel::addAttachmentToTooth(osg::MatrixTransform* tooth, int shapeCode,
                                          int movementKind, int toothNumber)
{
  if (!tooth)
    return false;
  tooth->getBound();
  PreparedAttachment prepared =
    prepareAutomaticAttachment(tooth, shapeCode, movementKind, toothNumber);
  if (!prepared.body)
    return false;
  const AttachmentSnapshot before(m_teeth);
  prepared.attachment->placeBody(prepared.body.get());
  attachBuilt(prepared.attachment.get(), tooth, prepared.placement);
  announceAttachmentChange(QStringLiteral("添加附件"), before);
  return true;
}

void OSGDesignModel::autoAddAttachments(bool crossOnly)
{
  if (m_designBusy)
    return;
  m_designBusy = true;
  const AttachmentSnapshot before(m_teeth);
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_teeth) {
    if (tooth->getNumChildren() > 1)
      removeToothAttachments(tooth.get(), true);
  }
  emit currentStageChanged();

  const std::unique_ptr<QProgressDialog> progress =
    createProgress(QStringLiteral("正在自动添加附件"), QStringLiteral("添加进度"),
                   static_cast<int>(m_teeth.size()) + pruneSteps);
  design::advanceProgress(progress.get(), 0);
  // Every tooth is built on a worker of its own; the bounds they read are computed here first,
  // and the results are hung under the teeth here, in the order the builds start: the slower
  // shapes first, so that no slow one starts last.
  const MatrixTransformList teeth = m_teeth;
  std::vector<std::optional<design::AutomaticAttachment>> choices;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth) {
    tooth->getBound();
    std::optional<design::AutomaticAttachment> choice;
    if (tooth->getName().find("alone") == std::string::npos) {
      if (crossOnly) {
        choice = design::AutomaticAttachment{ CrossShape, 0 };
      } else {
        const auto [shift, turn] = plannedMovement(*tooth);
        choice = design::automaticAttachmentFor(shift, turn, toothNumberOf(*tooth));
      }
    }
    choices.push_back(choice);
  }
  std::vector<std::size_t> order(teeth.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return buildWeight(choices[a], toothNumberOf(*teeth[a])) >
           buildWeight(choices[b], toothNumberOf(*teeth[b]));
  });
  // The solids are made in helpers, side by side for real (see `OSGAttachmentModel::buildBody`),
  // which then round them when the user asks for it.
  const QString helperPath = geometry::filletHelperPath();
  geometry::SolidHelperPool helpers(helperPath);
  geometry::SolidHelperPool* const solidHelpers = helperPath.isEmpty() ? nullptr : &helpers;
  std::vector<std::function<PreparedAttachment()>> jobs;
  for (const std::size_t t : order) {
    jobs.emplace_back([tooth = teeth[t], choice = choices[t], solidHelpers] {
      const int number = toothNumberOf(*tooth);
      return choice ? prepareAutomaticAttachment(tooth.get(), choice->shapeCode,
                                                 choice->movementKind, number, solidHelpers)
                    : PreparedAttachment();
    });
  }
  design::runInOrder<PreparedAttachment>(
    jobs, [this, &teeth, &order, &progress](std::size_t i, PreparedAttachment& prepared) {
      if (prepared.body) {
        prepared.attachment->placeBody(prepared.body.get());
        attachBuilt(prepared.attachment.get(), teeth[order[i]].get(), prepared.placement);
      }
      design::advanceProgress(progress.get(), 1);
    });
  for (const QuadrantMap* quadrant : { &m_quadrantUL, &m_quadrantUR, &m_quadrantLL, &m_quadrantLR })
    pruneNeighbourEllipses(*quadrant, progress.get());
  emit currentStageChanged();
  m_designBusy = false;
  announceAttachmentChange(QStringLiteral("自动添加附件"), before);

  if (ask(QMessageBox::Question, QStringLiteral("提示"),
          QStringLiteral("自动添加附件已完成，是否立即优化附件?"),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
    optimizeAttachments(solidHelpers);
}

void OSGDesignModel::pruneNeighbourEllipses(const QuadrantMap& quadrant, QProgressDialog* progress)
{
  const auto removeShown = [&quadrant, this](int number) {
    const auto tooth = quadrant.find(number);
    if (tooth != quadrant.end())
      removeToothAttachments(tooth->second, true);
  };
  if (hasAttachmentOfShape(6, quadrant, EllipseShape) &&
      hasAttachmentOfShape(7, quadrant, EllipseShape))
    removeShown(7);
  if (hasAttachmentOfShape(4, quadrant, EllipseShape) &&
      hasAttachmentOfShape(5, quadrant, EllipseShape))
    removeShown(4);
  design::advanceProgress(progress, 1);
}

bool OSGDesignModel::hasAttachmentOfShape(int toothNumber, const QuadrantMap& quadrant,
                                          int shapeCode) const
{
  const auto tooth = quadrant.find(toothNumber);
  if (tooth == quadrant.end())
    return false;
  for (unsigned int i = 1; i < tooth->second->getNumChildren(); ++i) {
    const auto* attachment = dynamic_cast<const OSGAttachmentModel*>(tooth->second->getChild(i));
    if (attachment && attachment->getNodeMask() != hiddenMask &&
        attachment->shapeCode() == shapeCode)
      return true;
  }
  return false;
}

std::vector<OSGAttachmentModel*> OSGDesignModel::attachmentsToOptimize(int& attachmentCount) const
{
  std::vector<OSGAttachmentModel*> pending;
  attachmentCount = 0;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_teeth) {
    for (unsigned int i = 1; i < tooth->getNumChildren(); ++i) {
      ++attachmentCount;
      OSGAttachmentModel* attachment = asAttachment(tooth->getChild(i));
      if (attachment && !attachment->isOptimized())
        pending.push_back(attachment);
    }
  }
  return pending;
}

bool OSGDesignModel::optimizeAttachments(geometry::SolidHelperPool* helpers)
{
  if (m_designBusy)
    return false;
  int count = 0;
  const std::vector<OSGAttachmentModel*> pending = attachmentsToOptimize(count);
  if (count == 0) {
    ask(QMessageBox::Warning, QStringLiteral("提示"), QStringLiteral("未添加附件"), QMessageBox::Ok,
        QMessageBox::NoButton);
    return true;
  }
  if (pending.empty()) {
    ask(QMessageBox::Warning, QStringLiteral("提示"), QStringLiteral("附件已全部优化"),
        QMessageBox::Ok, QMessageBox::NoButton);
    return true;
  }

  m_designBusy = true;
  const std::unique_ptr<QProgressDialog> progress = createProgress(
    QStringLiteral("正在优化附件"), QStringLiteral("优化进度"), static_cast<int>(pending.size()));
  design::advanceProgress(progress.get(), 0);
  // The bodies are made on workers side by side and put in place here, in order.
  std::vector<osg::ref_ptr<OSGAttachmentModel>> held(pending.begin(), pending.end());
  for (OSGAttachmentModel* attachment : pending) {
    if (attachment->ownerTooth())
      attachment->ownerTooth()->getBound();
  }
  bool failed = false;
  AttachmentFilletRace race(held, geometry::filletHelperPath(), platform::usableCores(), helpers);
  race.run([&](std::size_t i, osg::Group* body) {
    OSGAttachmentModel& attachment = *held[i];
    if (body) {
      attachment.placeBody(body);
      if (m_modifiedFlag)
        *m_modifiedFlag = true;
    } else {
      failed = true;
      colourBody(attachment, design::failedAttachmentColour);
    }
    design::advanceProgress(progress.get(), 1);
  });
  m_designBusy = false;
  if (progress)
    progress->close();
  if (failed) {
    ask(QMessageBox::Critical, QStringLiteral("错误"),
        QStringLiteral("附件优化失败，请检查未优化附件并再次尝试"), QMessageBox::Ok,
        QMessageBox::NoButton);
    return false;
  }
  return true;
}

bool OSGDesignModel::allAttachmentsOptimized() const
{
  int count = 0;
  return attachmentsToOptimize(count).empty();
}

int OSGDesignModel::countVisibleAttachments() const
{
  int visible = 0;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_teeth) {
    for (unsigned int i = 1; i < tooth->getNumChildren(); ++i) {
      if (tooth->getChild(i)->getNodeMask() != hiddenMask)
        ++visible;
    }
  }
  return visible;
}

void OSGDesignModel::resetAttachment(OSGAttachmentModel* attachment)
{
  if (!attachment || !attachment->ownerTooth())
    return;
  osg::Matrixd oldMatrix = attachment->getMatrix();
  AttachmentModelPar oldParameters = attachment->parameters();
  bool hit = false;
  const osg::Matrixd placement = facePlacementBelowAttachments(*attachment->ownerTooth(), &hit);
  AttachmentModelPar defaults;
  attachment->defaultParameters(defaults, attachment->shapeCode());
  if (!hit)
    return;
  const AttachmentEdit edit = editAttachment(*attachment, oldMatrix, [&] {
    if (!rebuildSafely(*attachment, defaults, placement, true, false))
      return false;
    attachment->setMatrix(placement);
    return true;
  });
  if (edit == AttachmentEdit::Failed)
    return;
  if (edit == AttachmentEdit::Edited)
    emit attachEdited(attachment, oldMatrix, oldParameters);
  emit updateParFromDrag();
  emit updateDragMat();
}

void OSGDesignModel::deleteAttachment(OSGAttachmentModel* attachment)
{
  if (!attachment)
    return;
  const AttachmentSnapshot before(m_teeth);
  const osg::ref_ptr<OSGAttachmentModel> held = attachment;
  osg::MatrixTransform* owner = attachment->ownerTooth();
  const QString name = QString::fromStdString(attachment->getName());
  attachment->setNodeMask(hiddenMask);
  if (!owner || !earlierStageAttachments(*owner).contains(name)) {
    m_deletedAttachments->removeChildren(0, m_deletedAttachments->getNumChildren());
    m_deletedAttachments->addChild(attachment);
    const std::string code = attachment->getName().substr(
      static_cast<std::size_t>(geometry::toothJawIndex), geometry::toothCodeLength);
    for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_teeth) {
      if (tooth->getName().compare(static_cast<std::size_t>(geometry::toothJawIndex),
                                   geometry::toothCodeLength, code) == 0)
        tooth->removeChild(attachment);
    }
  }
  emit currentStageChanged();
  announceAttachmentChange(QStringLiteral("删除附件"), before);
}

void OSGDesignModel::deleteAllAttachments()
{
  const AttachmentSnapshot before(m_teeth);
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_teeth) {
    if (tooth->getNumChildren() > 1)
      removeToothAttachments(tooth.get(), true);
  }
  emit currentStageChanged();
  announceAttachmentChange(QStringLiteral("删除所有附件"), before);
}

void OSGDesignModel::announceAttachmentChange(const QString& text, const AttachmentSnapshot& before)
{
  if (AttachmentSnapshot(m_teeth) != before)
    emit attachmentsChanged(text, before);
}

void OSGDesignModel::restoreAttachments(const AttachmentSnapshot& snapshot)
{
  snapshot.restore();
  // An attachment back on its tooth is no longer the deleted one held apart, where, shown again,
  // it would be drawn a second time away from its tooth.
  for (unsigned int i = m_deletedAttachments->getNumChildren(); i-- > 0;) {
    if (snapshot.holds(m_deletedAttachments->getChild(i)))
      m_deletedAttachments->removeChild(i);
  }
  emit currentStageChanged();
}

void OSGDesignModel::removeToothAttachments(osg::MatrixTransform* tooth, bool currentStageOnly)
{
  if (!tooth)
    return;
  // The working stage names what it showed at its last record; without stage tabs (a design on
  // its own) the attachments shown now stand for it.
  QStringList shown;
  const QString toothName = QString::fromStdString(tooth->getName());
  if (m_workingStage) {
    shown = m_workingStage->workingAttachments.value(toothName);
  } else {
    for (unsigned int i = 1; i < tooth->getNumChildren(); ++i) {
      if (tooth->getChild(i)->getNodeMask() != hiddenMask)
        shown.append(QString::fromStdString(tooth->getChild(i)->getName()));
    }
  }
  std::vector<osg::ref_ptr<osg::Node>> leaving;
  for (unsigned int i = 1; i < tooth->getNumChildren(); ++i) {
    osg::Node* child = tooth->getChild(i);
    if (!currentStageOnly || shown.contains(QString::fromStdString(child->getName())))
      leaving.emplace_back(child);
  }
  for (const osg::ref_ptr<osg::Node>& child : leaving)
    takeOffWorkingStage(*tooth, *child);
}

QSet<QString> OSGDesignModel::earlierStageAttachments(const osg::MatrixTransform& tooth) const
{
  return m_workingStage
           ? m_workingStage->earlierAttachments(QString::fromStdString(tooth.getName()))
           : QSet<QString>();
}

QSet<QString> OSGDesignModel::stageAttachments(const osg::MatrixTransform& tooth) const
{
  QSet<QString> listed = earlierStageAttachments(tooth);
  if (m_workingStage) {
    for (const QString& name :
         m_workingStage->workingAttachments.value(QString::fromStdString(tooth.getName())))
      listed.insert(name);
  }
  return listed;
}

void OSGDesignModel::takeOffWorkingStage(osg::MatrixTransform& tooth, osg::Node& attachment)
{
  if (earlierStageAttachments(tooth).contains(QString::fromStdString(attachment.getName())))
    attachment.setNodeMask(hiddenMask);
  else
    tooth.removeChild(&attachment);
}

OSGDesignModel::AttachmentEdit OSGDesignModel::editAttachment(OSGAttachmentModel& attachment,
                                                              const osg::Matrixd& fromMatrix,
                                                              const std::function<bool()>& change)
{
  osg::MatrixTransform* tooth = attachment.ownerTooth();
  if (!tooth || !tooth->containsNode(&attachment) ||
      !earlierStageAttachments(*tooth).contains(QString::fromStdString(attachment.getName())))
    return change() ? AttachmentEdit::Edited : AttachmentEdit::Failed;

  const osg::Matrixd toMatrix = attachment.getMatrix();
  attachment.setMatrix(fromMatrix);
  const AttachmentSnapshot before(m_teeth);
  keepCopyForEarlierStages(*tooth, attachment, newAttachmentName(*tooth, stageAttachments(*tooth)));
  attachment.setMatrix(toMatrix);
  if (!change()) {
    before.restore();
    return AttachmentEdit::Failed;
  }
  emit currentStageChanged();
  announceAttachmentChange(AttachEditCommand::textFor(attachment.getName()), before);
  return AttachmentEdit::OwnCopyEdited;
}

void OSGDesignModel::updateAttachment(osg::MatrixTransform* movedGeode,
                                      osg::Matrixd& movedFromMatrix)
{
  OSGAttachmentModel* attachment = asAttachment(movedGeode);
  if (!attachment)
    return;
  AttachmentModelPar oldParameters = attachment->parameters();
  const AttachmentEdit edit = editAttachment(*attachment, movedFromMatrix, [&] {
    return rebuildSafely(*attachment, oldParameters, attachment->getMatrix(), false, false);
  });
  if (edit == AttachmentEdit::Edited)
    emit attachEdited(attachment, movedFromMatrix, oldParameters);
  if (edit != AttachmentEdit::Failed)
    return;
  // A body is built only where its outline, with a margin, lies on the tooth's surface; an
  // attachment has no movement limit of its own, so that is the reason to give.
  attachment->setMatrix(movedFromMatrix);
  emit updateDragMat();
  emit showOperateTip(QStringLiteral("warning"), attachmentOffCrownTip);
}
