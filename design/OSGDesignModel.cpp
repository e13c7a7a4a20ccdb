/*
 * Turns a loaded case scene into the live design model and builds scenes for saving or resetting
 * from it. Loading first hangs the teeth under the specular effect and sorts them by number into
 * four quadrant maps; border sets, gum updaters, arch curves and neighbour overlaps are then
 * derived from those maps, so this order is fixed. Saving and resetting work on deep copies and
 * leave the shown scene as it is. While the design is edited, tooth poses drive the gum updaters,
 * and the real-time flag decides whether the gum surfaces follow and show.
 */
#include "design/OSGDesignModel.h"

#include "design/OSGAttachmentModel.h"
#include "design/WorkingStage.h"
#include "design/advanceProgress.h"
#include "design/appendGumPointGroups.h"
#include "design/attachmentColours.h"
#include "design/attachmentParameterName.h"
#include "design/buildStoredGumSurfaces.h"
#include "design/checkCaseScene.h"
#include "design/clearVertexColours.h"
#include "design/descriptionNumber.h"
#include "design/quadrantCode.h"
#include "design/ratioPercentText.h"
#include "design/referenceOverlaps.h"
#include "design/sampleArchCurve.h"
#include "design/toothMovement.h"
#include "design/toothWorldCentre.h"

#include "geometry/directionFrame.h"
#include "geometry/gum/createBorderPointsNode.h"
#include "geometry/gum/toothCode.h"
#include "geometry/materials.h"
#include "geometry/rigidPose.h"
#include "geometry/toothNameLayout.h"
#include "platform/usableCores.h"

#include <osg/CopyOp>
#include <osg/Material>
#include <osg/Matrixf>

#include <QCoreApplication>
#include <QFuture>
#include <QProgressDialog>
#include <QStringList>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Specular highlight of the teeth.
constexpr int specularLight = 1;
constexpr int specularTextureUnit = 0;
const osg::Vec4 specularColour(0.3f, 0.3f, 0.3f, 0.6f);
constexpr float specularExponent = 16.0f;

// Display colours (RGBA), applied at load; the case stores none.
const osg::Vec4d toothColour(0.94, 0.91, 0.82, 1.0);

// Progress steps of the load after the per-node steps.
constexpr int archReferenceProgress = 5;
constexpr int archCurveProgress = 5;
// Passed on once for each jaw, moved or not, so this part of a load takes 2 x 5 = 10 steps.
constexpr int gumUpdateProgress = 5;
// Values the stage switch's dialog reaches after the gums, the movement values and the curves.
constexpr int stageRefreshGumStep = 2;
constexpr int stageRefreshMovementStep = 3;
constexpr int stageRefreshCurveStep = 4;
// A tooth's node name holds its code (jaw letter, side letter, number) from this index on.

// Tooth reference data: description 9 is the tooth's width (mm).
constexpr unsigned int widthEntry = 9;
// Case information: descriptions 3-8 are rewritten by a fresh copy, 9 and 10 hold the upper and
// lower reference overlaps.
constexpr unsigned int anteriorBoltonEntry = 3;
constexpr unsigned int overallBoltonEntry = 4;
constexpr unsigned int upperCrowdingEntry = 5;
constexpr unsigned int lowerCrowdingEntry = 6;
constexpr unsigned int treatmentTimeEntry = 7;
constexpr unsigned int opinionEntry = 8;
constexpr unsigned int upperOverlapEntry = 9;
constexpr unsigned int lowerOverlapEntry = 10;
// One more than the highest index above. A fresh copy widens a shorter description list to this
// size before it writes by index.
constexpr unsigned int caseInformationEntries = 11;
// Teeth 1-3 of a quadrant are the anterior teeth.
constexpr int firstPosteriorTooth = 4;
// Characters of "borderpoints_" before the tooth code in a border group's name.
constexpr int borderCodeStart = 13;

// Reads "0 weeks", and the next one "(not filled in)". Both go into the descriptions as the raw
// bytes of the literals, while the other texts come from `toStdString` in UTF-8, so the compiler
// must store these literals as UTF-8 too.
const char* const freshTreatmentTime = "0周";
const char* const freshOpinion = "（未填写）";

// Lists the teeth by ascending number, from the midline backwards. Places close up over a missing
// tooth: teeth 1, 2 and 4 land at indexes 0, 1 and 2, so an index is not a tooth number.
std::vector<osg::MatrixTransform*> teethInOrder(const QuadrantMap& quadrant)
{
  std::vector<osg::MatrixTransform*> teeth;
  for (const auto& entry : quadrant)
    teeth.push_back(entry.second);
  return teeth;
}

// Colours the first child, not `node` itself, so that a tooth's colour does not spread to the
// attachments hanging beside its geometry. A null node, a node that is no group and an empty group
// are passed over.
void colourChild0(osg::Node* node, const osg::Vec4d& colour)
{
  osg::Group* group = node ? node->asGroup() : nullptr;
  if (!group || group->getNumChildren() == 0)
    return;
  geometry::setMaterialColor(group->getChild(0)->getOrCreateStateSet(), colour.r(), colour.g(),
                             colour.b(), colour.a());
}

void removeMaterial(osg::Node* node)
{
  if (node && node->getStateSet())
    node->getStateSet()->removeAttribute(osg::StateAttribute::MATERIAL);
}

// Reads 16 values in the element order of an OSG matrix, where values 12 to 14 are the
// translation. On false `matrix` is untouched, and callers rely on that to keep the pose they put
// in beforehand.
bool readStoredMatrix(const QVector<double>& values, osg::Matrixd& matrix)
{
  if (values.size() != 16)
    return false;
  // The values are rounded to single precision before the test, so the pose that is checked is the
  // very one handed back.
  osg::Matrixf single;
  for (int i = 0; i < 16; ++i)
    single.ptr()[i] = static_cast<float>(values.at(i));
  if (!geometry::isRigidPose(osg::Matrixd(single)))
    return false;
  matrix = osg::Matrixd(single);
  return true;
}

// Takes `node` out of every group but `owner`.
void keepOnlyParent(osg::Node& node, const osg::Group* owner)
{
  // A copy of the list, because `removeChild` edits the node's own parent list while the loop
  // runs. `owner` must already hold the node, or the last removal could delete it.
  const osg::Node::ParentList parents = node.getParents();
  for (osg::Group* parent : parents) {
    if (parent != owner)
      parent->removeChild(&node);
  }
}

// The cast holds for subclasses too, since a clone is at least a matrix transform: an
// `OSGAttachmentModel` below comes out as a plain one. The deep copy takes state sets and arrays
// along, so stripping a copy leaves the shown node's material and colours alone.
osg::ref_ptr<osg::MatrixTransform> deepCopy(const osg::MatrixTransform& node)
{
  return static_cast<osg::MatrixTransform*>(node.clone(osg::CopyOp::DEEP_COPY_ALL));
}

osg::ref_ptr<osg::Group> deepCopy(const osg::Group& group)
{
  return static_cast<osg::Group*>(group.clone(osg::CopyOp::DEEP_COPY_ALL));
}

// Deep copy of a tooth ready for storing: no material on its geometry, no display colours,
// node mask 1.
osg::ref_ptr<osg::MatrixTransform> storedToothCopy(const osg::MatrixTransform& tooth)
{
  osg::ref_ptr<osg::MatrixTransform> copy = deepCopy(tooth);
  // Child 0 is the tooth's geometry. Attachments and labels behind it are left to the caller,
  // which either cleans or drops them.
  if (copy->getNumChildren() > 0) {
    removeMaterial(copy->getChild(0));
    design::clearVertexColours(copy->getChild(0));
  }
  // A tooth hidden on screen at this moment would otherwise be stored as hidden.
  copy->setNodeMask(1u);
  return copy;
}

} // namespace

// Nothing is attached here: `loadDesign` adds the effect and the gum surfaces once a case has
// passed its check. The groups made here are emptied by `clearDesign`, not replaced.
OSGDesignModel::OSGDesignModel(DesignPrompts* prompts, bool* modifiedFlag)
  : m_prompts(prompts)
  , m_specularEffect(new osgFX::SpecularHighlights)
  , m_archCurveGroup(new osg::Group)
  , m_standardCurveGroup(new osg::Group)
  , m_strippingGroup(new osg::Group)
  , m_toothNumberGroup(new osg::Group)
  , m_deletedAttachments(new osg::Group)
  , m_modifiedFlag(modifiedFlag)
{
  m_specularEffect->setLightNumber(specularLight);
  m_specularEffect->setTextureUnit(specularTextureUnit);
  m_specularEffect->setSpecularColor(specularColour);
  m_specularEffect->setSpecularExponent(specularExponent);
  m_upper.surface->setName("upperSurface");
  m_lower.surface->setName("lowerSurface");
  setName("DESIGNMODEL");
}

OSGDesignModel::~OSGDesignModel() = default;

void OSGDesignModel::clearDesign()
{
  // Removing a node that is not a child does nothing in OSG, so this works whichever of these
  // nodes are attached at the time.
  removeChild(m_specularEffect);
  removeChild(m_upper.surface);
  removeChild(m_lower.surface);
  removeChild(m_toothNumberGroup);
  removeChild(m_strippingGroup);
  m_specularEffect->removeChild(m_archCurveGroup);
  m_specularEffect->removeChild(m_standardCurveGroup);

  m_specularEffect->removeChildren(0, m_specularEffect->getNumChildren());
  for (osg::Group* group :
       { m_archCurveGroup.get(), m_standardCurveGroup.get(), m_strippingGroup.get(),
         m_toothNumberGroup.get(), m_deletedAttachments.get() })
    group->removeChildren(0, group->getNumChildren());

  // The border sets and quadrant maps refer to the teeth, and the gum updaters were given the
  // address of `m_gumPieceBoundaries`. They are emptied before the teeth and boundaries they were
  // built over.
  m_upper.clear();
  m_lower.clear();
  m_quadrantUL.clear();
  m_quadrantUR.clear();
  m_quadrantLL.clear();
  m_quadrantLR.clear();
  // A load appends to this list and to `m_teeth`. Left filled, they would keep the closed case's
  // entries in front of the new ones.
  m_archReferenceValues.clear();
  m_teeth.clear();
  m_gumPieceBoundaries.clear();
  m_backupGumGroups.clear();
  // A load can set this flag but does not take it back, so it has to be reset between cases.
  m_incompleteDentition = false;
  m_displayMode = BothJaws;
  // The stage tabs of the closed case go with it; a later capture must not reach them.
  m_workingStage = nullptr;
  m_hitMeshes.clear();
  m_contactColoured.clear();
  m_contactsShown = false;
}

// False means the scene was refused. Gum pieces that cannot be built do not fail the load: they
// are counted, and the user is told once the model is complete. On success the teeth have been
// moved out of `caseRoot`, so that scene no longer holds the whole case.
bool OSGDesignModel::loadDesign(osg::Node* caseRoot, bool realTime, QProgressDialog* progress)
{
  // Checked before anything is cleared, so a refused scene leaves the open case standing.
  const QString problem = design::checkCaseScene(caseRoot);
  if (!problem.isEmpty()) {
    qWarning("Case scene refused: %s", qPrintable(problem));
    return false;
  }
  if (!m_teeth.empty() || getNumChildren() > 0)
    clearDesign();

  m_realTimeGum = realTime;
  const int unbuiltGumPieces = buildFromScene(caseRoot, progress);
  // The arch step fills `m_teeth`, the list the gum step goes through to find moved teeth, so the
  // two cannot change places.
  computeArchReferences(progress);
  updateMovedGums(progress);
  // With real-time gums off the surfaces are built all the same and merely hidden by a zero mask.
  const unsigned int gumMask = m_realTimeGum ? 1u : 0u;
  m_upper.surface->setNodeMask(gumMask);
  m_lower.surface->setNodeMask(gumMask);
  addChild(m_specularEffect);
  addChild(m_upper.surface);
  addChild(m_lower.surface);
  // Asked last, so the dialog appears over a finished model.
  if (unbuiltGumPieces > 0)
    ask(QMessageBox::Warning, QStringLiteral("警告"),
        QStringLiteral("病例文件中部分牙龈数据无效，%1处牙龈无法生成，牙龈显示可能不完整")
          .arg(unbuiltGumPieces),
        QMessageBox::Ok, QMessageBox::NoButton);
  return true;
}

int OSGDesignModel::buildFromScene(osg::Node* caseRoot, QProgressDialog* progress)
{
  // The gum step looks up border groups by the teeth in the quadrant maps, which this call fills.
  buildTeethFromScene(caseRoot, progress);
  const int unbuiltGumPieces = buildGumFromScene(caseRoot, progress);
  // The teeth now belong to this model alone. Left in the file's group as well, each would have
  // a second path to the root, and a dragger would work out a tooth's frame along the file's.
  for (unsigned int i = 0; i < m_specularEffect->getNumChildren(); ++i)
    keepOnlyParent(*m_specularEffect->getChild(i), m_specularEffect.get());
  return unbuiltGumPieces;
}

// Null for any other code. A tooth with such a code is still shown and coloured, but takes part in
// no arch, border or overlap calculation.
QuadrantMap* OSGDesignModel::quadrantOf(const QString& code)
{
  if (code == QLatin1String("UL"))
    return &m_quadrantUL;
  if (code == QLatin1String("UR"))
    return &m_quadrantUR;
  if (code == QLatin1String("LL"))
    return &m_quadrantLL;
  if (code == QLatin1String("LR"))
    return &m_quadrantLR;
  return nullptr;
}

void OSGDesignModel::buildTeethFromScene(osg::Node* caseRoot, QProgressDialog* progress)
{
  FindNodeVisitor finder("MatrixTransform");
  finder.setNameFilter(QStringLiteral("attach"));
  caseRoot->accept(finder);
  for (const osg::ref_ptr<osg::MatrixTransform>& node : finder.foundTransforms()) {
    const QString name = QString::fromStdString(node->getName());
    // Attachments are handled with the tooth they hang under, in `rebuildAttachments`. Added here
    // they would count as teeth and gain a second place in the scene.
    if (name.contains(QLatin1String("attach")))
      continue;
    if (QuadrantMap* quadrant = quadrantOf(design::quadrantCode(name))) {
      // A character that is no digit gives -1, which `std::max` lifts to 0, and a name too short
      // gives 0 as well. Such a tooth gets key 0 and sorts before tooth 1; a name with '3' at this
      // index gets key 3.
      const int number = name.size() > geometry::toothDigitIndex
                           ? name.at(geometry::toothDigitIndex).digitValue()
                           : 0;
      quadrant->emplace(std::max(number, 0), node.get());
    }
    m_specularEffect->addChild(node);
    colourChild0(node.get(), toothColour);
    // Child 0 is the geometry, so a single child means there are no attachments to rebuild.
    if (node->getNumChildren() > 1)
      rebuildAttachments(node.get());
    design::advanceProgress(progress, 1);
  }
  // The reference overlaps are read from these descriptions in `computeArchReferences`, so they
  // must be in place before that runs.
  if (caseRoot->getNumDescriptions() > 0)
    setDescriptions(caseRoot->getDescriptions());
}

// Swaps each stored attachment whose body name reads back for an `OSGAttachmentModel` at the same
// child index. The number and order of children stay the same, which keeps the index loop valid.
void OSGDesignModel::rebuildAttachments(osg::MatrixTransform* tooth)
{
  for (unsigned int i = 0; i < tooth->getNumChildren(); ++i) {
    osg::Node* child = tooth->getChild(i);
    const QString name = QString::fromStdString(child->getName());
    if (!name.contains(QLatin1String("attach")))
      continue;
    osg::MatrixTransform* stored =
      child->asTransform() ? child->asTransform()->asMatrixTransform() : nullptr;
    // The parameters sit in the name of the body, the transform's first child. Without a body
    // there is nothing to read, and the transform stays as it is.
    if (stored && stored->getNumChildren() > 0) {
      osg::Node* body = stored->getChild(0);
      // Empty parts are kept so that fields stay in their places: "a__b" gives three fields, the
      // middle one empty, not two.
      const QStringList fields =
        QString::fromStdString(body->getName()).split(QLatin1Char('_'), Qt::KeepEmptyParts);
      // Names come from the case file: one that does not read back stays a plain transform.
      if (fields.size() > 1 && design::isAttachmentParameterName(fields)) {
        osg::ref_ptr<OSGAttachmentModel> attachment = new OSGAttachmentModel(tooth, fields);
        // The constructor makes no body, so the stored one is placed here. It is a deep copy
        // because the lighting step below changes it while the original still hangs in the stored
        // transform.
        const osg::ref_ptr<osg::Node> copy = osg::clone(body, osg::CopyOp::DEEP_COPY_ALL);
        OSGAttachmentModel::lightStoredBody(*copy);
        attachment->addChild(copy.get());
        attachment->setName(stored->getName());
        attachment->setMatrix(stored->getMatrix());
        attachment->setNodeMask(stored->getNodeMask());
        // The stored transform loses its place in the tooth here and may be deleted with it, so
        // `child`, `stored` and `body` must not be used after this line.
        tooth->setChild(i, attachment);
      } else if (fields.size() > 1) {
        qWarning("Attachment %s has an unreadable stored name; kept as stored", qPrintable(name));
      }
    }
    // The child is fetched again because it may have just been replaced. The name was copied
    // earlier and is still valid.
    colourChild0(tooth->getChild(i), name.contains(QLatin1String("unedit"))
                                       ? design::keptAttachmentColour
                                       : design::attachmentColour);
  }
}

// Works in three stages: border sets in arch order, updaters built over those sets, then the
// stored gum pieces, whose curves are handed to the updaters. Returns how many pieces could not be
// planned or built.
int OSGDesignModel::buildGumFromScene(osg::Node* caseRoot, QProgressDialog* progress)
{
  FindNodeVisitor finder("Group");
  caseRoot->accept(finder);
  const FindNodeVisitor::GroupList& groups = finder.foundGroups();
  // One side reversed and the other forward makes each jaw's list run from one end of the arch to
  // the other. With upper left 1-3 and upper right 1-2 the order is UL3, UL2, UL1, UR1, UR2; the
  // lower jaw starts at the far right instead.
  collectBorderPointSets(groups, m_quadrantUL, true, m_upper.borderSets, progress);
  collectBorderPointSets(groups, m_quadrantUR, false, m_upper.borderSets, progress);
  collectBorderPointSets(groups, m_quadrantLR, true, m_lower.borderSets, progress);
  collectBorderPointSets(groups, m_quadrantLL, false, m_lower.borderSets, progress);

  // Both updaters always exist; one over too few usable border sets stays inert.
  m_upper.gumUpdater = std::make_unique<SurfaceArrayUpdate>(
    m_upper.borderSetList(), m_upper.surface.get(), &m_gumPieceBoundaries);
  m_lower.gumUpdater = std::make_unique<SurfaceArrayUpdate>(
    m_lower.borderSetList(), m_lower.surface.get(), &m_gumPieceBoundaries);

  // The end codes name the last tooth in the order used above: the highest number on the right for
  // the upper jaw and on the left for the lower. The code stays unset when that quadrant is empty.
  design::GumPieceTargets targets;
  targets.upperSurface = m_upper.surface.get();
  targets.lowerSurface = m_lower.surface.get();
  if (!m_quadrantUR.empty())
    targets.upperEndCode = geometry::toothCode(m_quadrantUR.rbegin()->second);
  if (!m_quadrantLL.empty())
    targets.lowerEndCode = geometry::toothCode(m_quadrantLL.rbegin()->second);
  std::vector<design::StoredGumPiece> pieces;
  int unbuilt = 0;
  for (const osg::ref_ptr<osg::Group>& group : groups) {
    const QString name = QString::fromStdString(group->getName());
    if (!name.contains(QLatin1String("gumpoints")))
      continue;
    // Backup groups are not drawn. They are kept for saving and for the reset copy, which makes
    // its active gum from them.
    if (name.contains(QLatin1String("BACKUP")))
      m_backupGumGroups.push_back(group);
    else if (!design::planStoredGumPieces(group.get(), targets, pieces))
      ++unbuilt;
    design::advanceProgress(progress, 1);
  }
  // The stored pieces span the rows the first whole-jaw update finds unchanged (the base and cap
  // rows, the borders of unmoved teeth): their curves go to the jaws' updaters.
  const design::GumCurveCaches curves = {
    { m_upper.surface.get(), &m_upper.gumUpdater->boundaryCurves() },
    { m_lower.surface.get(), &m_lower.gumUpdater->boundaryCurves() },
  };
  return unbuilt + design::buildStoredGumPieces(pieces, m_gumPieceBoundaries, curves);
}

void OSGDesignModel::collectBorderPointSets(const FindNodeVisitor::GroupList& groups,
                                            const QuadrantMap& map, bool reverse,
                                            std::vector<std::unique_ptr<BorderPointSet>>& out,
                                            QProgressDialog* progress)
{
  const std::vector<osg::MatrixTransform*> teeth = teethInOrder(map);
  const std::size_t n = teeth.size();
  for (std::size_t b = 0; b < n; ++b) {
    // Reversed with n = 3, b = 0, 1, 2 picks indexes 2, 1, 0.
    osg::MatrixTransform* tooth = teeth[reverse ? n - 1 - b : b];
    const QString code = geometry::toothCode(tooth);
    for (const osg::ref_ptr<osg::Group>& group : groups) {
      // In "borderpoints_UL3" the code starts at index 13 and reads "UL3". A tooth without a
      // matching group gets no set, so a jaw's list can be shorter than its row of teeth.
      const QString name = QString::fromStdString(group->getName());
      // One set per tooth: a second group of the same code would give the gum a phantom tooth.
      if (name.contains(QLatin1String("borderpoints")) &&
          name.mid(borderCodeStart, geometry::toothCodeLength) == code) {
        out.push_back(std::make_unique<BorderPointSet>(group.get(), tooth));
        break;
      }
    }
    design::advanceProgress(progress, 1);
  }
}

void OSGDesignModel::computeArchReferences(QProgressDialog* progress)
{
  // Mean height (y) of the lowest-numbered tooth on each side: 3.0 and 4.0 give 3.5. It is 0 when
  // a side has no teeth. `buildArchCurves` flattens the arch onto this height, so it is worked out
  // first.
  const auto referenceHeight = [](const QuadrantMap& a, const QuadrantMap& b) {
    if (a.empty() || b.empty())
      return 0.0;
    // Summed and halved in single precision, as stored cases were measured.
    const float sum = static_cast<float>(design::toothWorldCentre(*a.begin()->second).y()) +
                      static_cast<float>(design::toothWorldCentre(*b.begin()->second).y());
    return static_cast<double>(sum * 0.5f);
  };
  m_upper.referenceHeight = referenceHeight(m_quadrantUR, m_quadrantUL);
  m_lower.referenceHeight = referenceHeight(m_quadrantLR, m_quadrantLL);

  // Counts the teeth that have a partner of the same number across the midline. Upper left 1-7
  // against upper right 1-6 gives 12 paired teeth out of 13, which marks the dentition incomplete.
  // A number absent on both sides leaves the counts equal.
  const int pairs = computeJawFrame(m_quadrantUL, m_quadrantUR, m_upper.jawFrame) +
                    computeJawFrame(m_quadrantLL, m_quadrantLR, m_lower.jawFrame);
  const std::size_t teethCount =
    m_quadrantUL.size() + m_quadrantUR.size() + m_quadrantLL.size() + m_quadrantLR.size();
  if (static_cast<std::size_t>(pairs) != teethCount)
    m_incompleteDentition = true;

  // A case with too few descriptions reads as an empty text here, not as an access past the end of
  // the list.
  const auto description = [this](unsigned int index) {
    return index < getNumDescriptions() ? QString::fromStdString(getDescription(index)) : QString();
  };
  buildArchPointArrays(m_quadrantUL, m_quadrantUR, m_upper.pairDetectors, m_upper.strippingValues,
                       m_upper.referenceOverlaps, description(upperOverlapEntry));
  buildArchPointArrays(m_quadrantLL, m_quadrantLR, m_lower.pairDetectors, m_lower.strippingValues,
                       m_lower.referenceOverlaps, description(lowerOverlapEntry));
  design::advanceProgress(progress, archReferenceProgress);

  // Each call appends to `m_teeth` and `m_archReferenceValues`, so the upper jaw's entries come
  // first because of this order.
  buildArchCurves(m_quadrantUL, m_quadrantUR, m_upper);
  buildArchCurves(m_quadrantLL, m_quadrantLR, m_lower);
  design::advanceProgress(progress, archCurveProgress);
}

// The frame's direction runs from the midpoint of the highest-numbered pair to that of the
// lowest-numbered one, that is from back to front along the middle of the jaw. Without a pair
// `frame` keeps its value. Returns the number of paired teeth, two for each pair.
int OSGDesignModel::computeJawFrame(const QuadrantMap& left, const QuadrantMap& right,
                                    osg::Matrixd& frame)
{
  std::map<int, osg::Vec3d> midpoints;
  for (const auto& [number, tooth] : left) {
    const auto partner = right.find(number);
    if (partner != right.end())
      midpoints[number] =
        (design::toothWorldCentre(*tooth) + design::toothWorldCentre(*partner->second)) * 0.5;
  }
  if (!midpoints.empty())
    frame = geometry::directionFrame(midpoints.begin()->second - midpoints.rbegin()->second);
  return 2 * static_cast<int>(midpoints.size());
}

namespace {

// A detector for each pair of neighbouring teeth, in the order of the pairs. Each hull is built
// from its own two teeth, which are only read, so the pairs are built side by side; the calling
// thread waits without processing events, as it did while it built them one by one.
std::vector<std::unique_ptr<OcclusionContactDetector>> buildPairDetectors(
  const std::vector<std::pair<osg::MatrixTransform*, osg::MatrixTransform*>>& neighbours)
{
  // One slot per pair is made in advance. Each job writes its own slot, so no lock is needed and
  // the result keeps the order of `neighbours` whichever job ends first.
  std::vector<std::unique_ptr<OcclusionContactDetector>> pairs(neighbours.size());
  // Declared after `pairs`, so it is destroyed first. A thread pool's destructor waits for its
  // jobs, so none can still be writing when the slots go.
  QThreadPool pool;
  pool.setMaxThreadCount(platform::usableCores());
  std::vector<QFuture<void>> built;
  built.reserve(neighbours.size());
  for (std::size_t i = 0; i < neighbours.size(); ++i)
    built.push_back(QtConcurrent::run(&pool, [&pairs, &neighbours, i] {
      pairs[i] =
        std::make_unique<OcclusionContactDetector>(neighbours[i].first, neighbours[i].second);
    }));
  for (QFuture<void>& pair : built)
    pair.waitForFinished();
  return pairs;
}

} // namespace

// Builds one contact detector per neighbouring pair and appends its overlap, less the stored
// reference, to `values`. Detectors, values and references share the same index.
void OSGDesignModel::buildArchPointArrays(
  const QuadrantMap& left, const QuadrantMap& right,
  std::vector<std::unique_ptr<OcclusionContactDetector>>& detectors, std::vector<double>& values,
  std::vector<double>& references, const QString& stored)
{
  const std::vector<osg::MatrixTransform*> l = teethInOrder(left);
  const std::vector<osg::MatrixTransform*> r = teethInOrder(right);
  // Right 1-3 and left 1-2 give R3/R2, R2/R1, R1/L1, L1/L2. Neighbours are taken by place in the
  // list, so with tooth 4 missing, 3 is paired with 5. A side with one tooth or none adds no pair
  // of its own.
  std::vector<std::pair<osg::MatrixTransform*, osg::MatrixTransform*>> neighbours;
  // In arch order: right n/n-1 … right 2/1, the central pair, left 1/2 … left n-1/n.
  for (std::size_t m = r.size(); m > 1; --m)
    neighbours.emplace_back(r[m - 1], r[m - 2]);
  if (!l.empty() && !r.empty())
    neighbours.emplace_back(r[0], l[0]);
  for (std::size_t c = 1; c < l.size(); ++c)
    neighbours.emplace_back(l[c - 1], l[c]);
  std::vector<std::unique_ptr<OcclusionContactDetector>> pairs = buildPairDetectors(neighbours);

  // Marks where this jaw's values begin, in case `values` already holds some; the correction below
  // counts from here.
  const std::size_t first = values.size();
  for (std::unique_ptr<OcclusionContactDetector>& detector : pairs) {
    values.push_back(detector->penetrationDepth());
    detectors.push_back(std::move(detector));
  }
  // The detectors have been moved out, but the vector keeps its length, so its size is still the
  // number of pairs. The list returned must not be longer than that, because the loop writes into
  // `values` by its index.
  const std::vector<double> stripped = design::referenceOverlaps(stored, pairs.size());
  for (std::size_t i = 0; i < stripped.size(); ++i) {
    references.push_back(stripped[i]);
    // The reference overlap is subtracted and the result held at zero: 0.5 with a reference of 0.2
    // leaves 0.3, and 0.1 with 0.2 leaves 0.
    double& value = values[first + i];
    value = value - stripped[i] > 0.0 ? value - stripped[i] : 0.0;
  }
}

// Gathers the tooth widths and centres of one jaw, then derives its arch curve and the flattened
// curve whose length is compared with the widths. `jaw.referenceHeight` must be set beforehand,
// and `archPoints` must be empty because points are only added.
void OSGDesignModel::buildArchCurves(const QuadrantMap& left, const QuadrantMap& right,
                                     JawDesign& jaw)
{
  const std::vector<osg::MatrixTransform*> l = teethInOrder(left);
  const std::vector<osg::MatrixTransform*> r = teethInOrder(right);
  double anteriorWidth = 0.0;
  double widthLength = 0.0;
  // `q` is the tooth's place counted from the midline, starting at 1, so places 1 to 3 add to the
  // anterior width.
  const auto addWidth = [&](const osg::MatrixTransform* tooth, std::size_t q) {
    const double width = design::descriptionNumber(tooth, widthEntry);
    widthLength += width;
    if (q < firstPosteriorTooth)
      anteriorWidth += width;
  };

  // Left centres go on at the back and right ones at the front, so the points run R3, R2, R1, L1,
  // L2, L3: one unbroken line round the arch.
  osg::Vec3dArray& points = *jaw.archPoints;
  for (std::size_t q = 1; q <= l.size(); ++q) {
    points.push_back(design::toothWorldCentre(*l[q - 1]));
    // The index runs the other way from the point above. `m_teeth` therefore gets the left side
    // from the last tooth to the first and then the right side from the first to the last.
    m_teeth.emplace_back(l[l.size() - q]);
    if (q < l.size())
      addWidth(l[q - 1], q);
  }
  for (std::size_t q = 1; q <= r.size(); ++q) {
    points.insert(points.begin(), design::toothWorldCentre(*r[q - 1]));
    m_teeth.emplace_back(r[q - 1]);
    if (q < r.size())
      addWidth(r[q - 1], q);
  }
  // The curve ends at the centre of the last tooth on each side, so that tooth counts by half.
  // Widths 8, 7 and 10 add 8 + 7 + 5 = 20 for their side.
  if (!l.empty())
    widthLength += 0.5 * design::descriptionNumber(l.back(), widthEntry);
  if (!r.empty())
    widthLength += 0.5 * design::descriptionNumber(r.back(), widthEntry);
  // Each jaw appends three values: anterior width, summed width and, at the end, the length of the
  // projected curve. After a load the upper jaw has indexes 0 to 2 and the lower 3 to 5.
  m_archReferenceValues.push_back(anteriorWidth);
  m_archReferenceValues.push_back(widthLength);

  // The samples are copied into the array the jaw already has, so whatever holds that array sees
  // the new curve.
  jaw.archCurve->asVector() = design::sampleArchCurve(jaw.archPoints.get())->asVector();
  jaw.projectedPoints->clear();
  // Height is replaced by the reference height, so teeth standing higher or lower do not lengthen
  // the arch: (10, 3.2, 5) at height 2.5 becomes (10, 2.5, 5).
  for (const osg::Vec3d& point : points)
    jaw.projectedPoints->push_back(osg::Vec3d(point.x(), jaw.referenceHeight, point.z()));
  jaw.projectedCurve->asVector() = design::sampleArchCurve(jaw.projectedPoints.get())->asVector();
  m_archReferenceValues.push_back(design::polylineLength(jaw.projectedCurve.get()));
}

// A tooth with an identity matrix stands where the stored gum fits it, so a jaw is recalculated
// only when at least one of its teeth has moved.
void OSGDesignModel::updateMovedGums(QProgressDialog* progress)
{
  bool upperMoved = false;
  bool lowerMoved = false;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_teeth) {
    if (tooth->getMatrix().isIdentity())
      continue;
    // A code that does not start with 'U' counts as lower jaw.
    if (geometry::toothCode(tooth.get()).startsWith(QLatin1Char('U')))
      upperMoved = true;
    else
      lowerMoved = true;
  }
  const std::pair<JawDesign*, bool> jaws[] = { { &m_upper, upperMoved }, { &m_lower, lowerMoved } };
  for (const auto& [jaw, moved] : jaws) {
    if (moved && jaw->gumUpdater) {
      jaw->gumUpdater->setUpdateMode(SurfaceArrayUpdate::DesignFull);
      jaw->gumUpdater->update();
    }
    design::advanceProgress(progress, gumUpdateProgress);
  }
}

// Builds a separate scene to be written to a case file. Poses and attachment visibility come from
// the working stage when there is one, otherwise from the teeth as they stand. Materials and
// display colours are stripped, since loading applies them again.
osg::ref_ptr<osg::Node> OSGDesignModel::buildSaveScene() const
{
  osg::ref_ptr<osg::Group> root = new osg::Group;
  // Without a working stage both maps stay empty, so the lookups below find nothing and each tooth
  // keeps its own pose and its attachments their masks.
  StageMatrixMap matrices;
  StageAttachmentMap attachments;
  if (m_workingStage) {
    matrices = m_workingStage->workingMatrices;
    attachments = m_workingStage->workingAttachments;
  }

  std::vector<osg::ref_ptr<osg::MatrixTransform>> storedAttachments;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_teeth) {
    const QString name = QString::fromStdString(tooth->getName());
    osg::ref_ptr<osg::MatrixTransform> copy = storedToothCopy(*tooth);
    // A tooth the working stage does not hold keeps its pose rather than taking a made-up one.
    osg::Matrixd matrix(osg::Matrixf(tooth->getMatrix()));
    // The result of `readStoredMatrix` is not needed: a list of the wrong length or a pose that is
    // not rigid leaves the tooth's own pose in `matrix`.
    const auto pose = matrices.constFind(name);
    if (pose != matrices.constEnd())
      readStoredMatrix(*pose, matrix);
    copy->setMatrix(matrix);

    const auto shown = attachments.constFind(name);
    // Starts behind the tooth's geometry at index 0.
    unsigned int i = 1;
    while (i < copy->getNumChildren()) {
      osg::Node* child = copy->getChild(i);
      const QString childName = QString::fromStdString(child->getName());
      if (childName.contains(QLatin1String("attach"))) {
        // An attachment the stage does not list is stored hidden, not dropped, so another stage
        // can still show it.
        if (shown != attachments.constEnd())
          child->setNodeMask(shown->contains(childName) ? 1u : 0u);
        if (osg::MatrixTransform* attachment =
              child->asTransform() ? child->asTransform()->asMatrixTransform() : nullptr)
          storedAttachments.emplace_back(attachment);
        ++i;
      } else if (childName.contains(QLatin1String("label"))) {
        // The index stays put because the next child moves up into it: with geometry, label,
        // attachment, removing index 1 brings the attachment to 1.
        copy->removeChild(i);
      } else {
        ++i;
      }
    }
    root->addChild(copy);
  }

  // Stored attachments keep just their first child, the body whose name carries the parameters
  // that `rebuildAttachments` reads back.
  for (const osg::ref_ptr<osg::MatrixTransform>& attachment : storedAttachments) {
    if (attachment->getNumChildren() > 1)
      attachment->removeChildren(1, attachment->getNumChildren() - 1);
    if (attachment->getNumChildren() > 0)
      removeMaterial(attachment->getChild(0));
    design::clearVertexColours(attachment.get());
  }

  for (const JawDesign* jaw : { &m_upper, &m_lower }) {
    for (const std::unique_ptr<BorderPointSet>& set : jaw->borderSets)
      root->addChild(geometry::createBorderPointsNode(*set));
  }
  // The quadrants are passed in the order the border sets were collected: upper left then right,
  // lower right then left.
  design::appendGumPointGroups(root.get(), m_quadrantUL, m_quadrantUR, m_gumPieceBoundaries);
  design::appendGumPointGroups(root.get(), m_quadrantLR, m_quadrantLL, m_gumPieceBoundaries);
  // Copied, so that the saved scene shares no node with the model.
  for (const osg::ref_ptr<osg::Group>& group : m_backupGumGroups)
    root->addChild(deepCopy(*group));
  root->setDescriptions(getDescriptions());
  return root;
}

// Builds the case as it stood before treatment: teeth at their original poses without attachments,
// gum taken from the backups, and case information worked out afresh. The model itself is not
// changed.
osg::ref_ptr<osg::Node> OSGDesignModel::buildResetCopyScene() const
{
  osg::ref_ptr<osg::Group> root = new osg::Group;
  QuadrantMap copies[4];
  // The index into `copies` is that of the code in `design::quadrantCodes`; the four names given
  // to the copies further down depend on that order.
  const auto copyQuadrant = [&copies](const QString& code) -> QuadrantMap* {
    for (std::size_t i = 0; i < design::quadrantCodes.size(); ++i) {
      if (code == QLatin1String(design::quadrantCodes[i]))
        return &copies[i];
    }
    return nullptr;
  };
  double upperAnterior = 0.0;
  double upperTotal = 0.0;
  double lowerAnterior = 0.0;
  double lowerTotal = 0.0;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_teeth) {
    osg::ref_ptr<osg::MatrixTransform> copy = storedToothCopy(*tooth);
    if (copy->getNumChildren() > 1)
      copy->removeChildren(1, copy->getNumChildren() - 1);
    // With the matrix at identity, the centre of a tooth's geometry is also its place in the jaw,
    // which the crowding calculation relies on.
    copy->setMatrix(osg::Matrixd::identity());

    const QString code = geometry::toothCode(copy.get());
    const double width = design::descriptionNumber(copy.get(), widthEntry);
    // The third character of the code is the tooth number: "UL3" is anterior, "UL4" is not.
    const bool anterior = code.size() > 2 && code.at(2).digitValue() < firstPosteriorTooth;
    if (code.startsWith(QLatin1Char('U'))) {
      upperTotal += width;
      upperAnterior += anterior ? width : 0.0;
    } else if (code.startsWith(QLatin1Char('L'))) {
      lowerTotal += width;
      lowerAnterior += anterior ? width : 0.0;
    }
    if (QuadrantMap* quadrant =
          copyQuadrant(design::quadrantCode(QString::fromStdString(copy->getName()))))
      quadrant->emplace(code.size() > 2 ? code.at(2).digitValue() : 0, copy.get());
    // The root holds the copies from here on, so the pointers in the quadrant maps stay valid
    // until the function returns.
    root->addChild(copy);
  }

  std::vector<std::string> descriptions = getDescriptions();
  // Existing entries are kept and missing ones become empty, so the writes by index below stay in
  // range.
  if (descriptions.size() < caseInformationEntries)
    descriptions.resize(caseInformationEntries);
  // The lower sum goes first and the upper second, here and for the overall ratio.
  descriptions[anteriorBoltonEntry] =
    design::ratioPercentText(lowerAnterior, upperAnterior).toStdString();
  descriptions[overallBoltonEntry] = design::ratioPercentText(lowerTotal, upperTotal).toStdString();

  // Crowding: the width the teeth need against the arch they stand on, from the distal half of
  // the last tooth on one side to that of the other, measured in the occlusal plane.
  const auto crowding = [](const QuadrantMap& left, const QuadrantMap& right, double total) {
    // Neither quadrant may be empty, because the last tooth of each is read below; the calls check
    // this. Right centres are put in front, giving one line from the last right tooth to the last
    // left one.
    osg::ref_ptr<osg::Vec3dArray> points = new osg::Vec3dArray;
    for (const auto& entry : left) {
      osg::Vec3d centre = entry.second->getChild(0)->getBound().center();
      centre.y() = 0.0;
      points->push_back(centre);
    }
    for (const auto& entry : right) {
      osg::Vec3d centre = entry.second->getChild(0)->getBound().center();
      centre.y() = 0.0;
      points->insert(points->begin(), centre);
    }
    // Total width 100 with last teeth of 10 on both sides leaves 90; against an arch of 85 the
    // text is "5.00mm". A negative figure means the arch is longer than the teeth need.
    total -= 0.5 * design::descriptionNumber(left.rbegin()->second, widthEntry) +
             0.5 * design::descriptionNumber(right.rbegin()->second, widthEntry);
    const double length = design::polylineLength(design::sampleArchCurve(points.get()).get());
    return (QString::number(total - length, 'f', 2) + QStringLiteral("mm")).toStdString();
  };
  const QuadrantMap& ul = copies[0];
  const QuadrantMap& ur = copies[1];
  const QuadrantMap& ll = copies[2];
  const QuadrantMap& lr = copies[3];
  // With one side empty the entry keeps the text it had.
  if (!ul.empty() && !ur.empty())
    descriptions[upperCrowdingEntry] = crowding(ul, ur, upperTotal);
  if (!ll.empty() && !lr.empty())
    descriptions[lowerCrowdingEntry] = crowding(ll, lr, lowerTotal);
  descriptions[treatmentTimeEntry] = freshTreatmentTime;
  descriptions[opinionEntry] = freshOpinion;
  root->setDescriptions(descriptions);

  for (const JawDesign* jaw : { &m_upper, &m_lower }) {
    for (const std::unique_ptr<BorderPointSet>& set : jaw->borderSets)
      root->addChild(geometry::createBorderPointsNode(*set));
  }
  for (const osg::ref_ptr<osg::Group>& group : m_backupGumGroups)
    root->addChild(deepCopy(*group));
  // Each backup is added a second time under its name without "_BACKUP". Loading draws that copy
  // and sets the other aside, so the fresh case starts with the original gum and can be reset
  // again.
  for (const osg::ref_ptr<osg::Group>& group : m_backupGumGroups) {
    osg::ref_ptr<osg::Group> active = deepCopy(*group);
    active->setName(
      QString::fromStdString(group->getName()).remove(QStringLiteral("_BACKUP")).toStdString());
    root->addChild(active);
  }
  return root;
}

// Follows one tooth: `m` goes to the border set of the tooth named `s`, then that jaw's gum is
// updated in the mode for a moved tooth. With real-time gums off, or a name that belongs to no
// jaw, nothing happens and the border set is not transformed either.
void OSGDesignModel::updateNurbsSurface(QString s, osg::Matrixd m)
{
  JawDesign* jaw = m_realTimeGum ? jawOfName(s) : nullptr;
  if (!jaw)
    return;
  const QString code = s.mid(geometry::toothJawIndex, geometry::toothCodeLength);
  for (const std::unique_ptr<BorderPointSet>& set : jaw->borderSets) {
    if (set->code == code) {
      set->transform(m);
      break;
    }
  }
  if (jaw->gumUpdater) {
    jaw->gumUpdater->setUpdateMode(SurfaceArrayUpdate::ToothMoved);
    jaw->gumUpdater->update();
  }
}

// The signal is sent whether or not the gums are shown, and after they have been brought up to
// date.
void OSGDesignModel::updateAutoDesign()
{
  if (m_realTimeGum) {
    updateBothGums();
    showGumsByDisplayMode();
  }
  emit updateDragMat();
}

void OSGDesignModel::setRealTimeSurface(bool on)
{
  // Tooth moves are not passed to the gums while the flag is off, so switching on recalculates
  // both jaws before showing them. Switching off just hides the surfaces.
  m_realTimeGum = on;
  if (on) {
    updateBothGums();
    showGumsByDisplayMode();
  } else {
    m_upper.surface->setNodeMask(0);
    m_lower.surface->setNodeMask(0);
  }
}

// Expects the new stage's poses to be on the teeth already. Gums, curves and movement values are
// then recalculated from them, and the selection is reset last.
void OSGDesignModel::refreshAfterStageChange(QProgressDialog* progress)
{
  // Contacts of the stage left would show on teeth that no longer stand there. Switched off
  // rather than computed again: the analysis may ask to optimise, or find nothing and say so,
  // which has no place in a tab switch; the button brings it back for the stage shown.
  if (occlusalContactsShown())
    detectOcclusalContacts(false);
  if (m_realTimeGum) {
    updateBothGums();
    showGumsByDisplayMode();
  }
  design::reachProgress(progress, stageRefreshGumStep);
  // The case analysis each `updateCosine` starts reads the overlaps and arch lengths, which
  // must be the new stage's first.
  updateAllCurves();
  design::reachProgress(progress, stageRefreshMovementStep);
  // Sent for unmoved teeth as well, so no value of the stage left behind stays on display.
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_teeth) {
    const design::ToothMovement movement = design::toothMovement(*tooth);
    emit updateCosine(QString::fromStdString(tooth->getName()), movement.distance, movement.angle);
  }
  design::reachProgress(progress, stageRefreshCurveStep);
  if (m_selectionReset)
    m_selectionReset();
}

// The mode is set before each full update because `updateNurbsSurface` leaves an updater in its
// moved-tooth mode.
void OSGDesignModel::updateBothGums()
{
  for (JawDesign* jaw : { &m_upper, &m_lower }) {
    if (jaw->gumUpdater) {
      jaw->gumUpdater->setUpdateMode(SurfaceArrayUpdate::DesignFull);
      jaw->gumUpdater->update();
    }
  }
}

// Called here only with real-time gums on, since it makes surfaces visible without checking the
// flag. A mode not listed leaves both masks as they are.
void OSGDesignModel::showGumsByDisplayMode()
{
  switch (m_displayMode) {
    case LowerJawOnly:
      m_upper.surface->setNodeMask(0);
      m_lower.surface->setNodeMask(1);
      break;
    case UpperJawOnly:
      m_upper.surface->setNodeMask(1);
      m_lower.surface->setNodeMask(0);
      break;
    case BothJaws:
      m_upper.surface->setNodeMask(1);
      m_lower.surface->setNodeMask(1);
      break;
    default:
      break;
  }
}
