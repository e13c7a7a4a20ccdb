// Arch-curve design: the standard curves with their control boxes, a tooth moved along the
// curve with its box, and the original curve through the untreated teeth.
#include "design/OSGDesignModel.h"

#include "design/sampleArchCurve.h"
#include "design/toothMovement.h"
#include "design/toothWorldCentre.h"

#include "geometry/DrawableUpdate.h"
#include "geometry/descriptionPoint.h"
#include "geometry/exceedsMoveLimit.h"
#include "geometry/gum/createLineStripGeode.h"
#include "geometry/toothFrame.h"
#include "geometry/toothNameLayout.h"
#include "geometry/updateStrippingLabel.h"

#include <osg/Geode>
#include <osg/ShapeDrawable>

#include <limits>

namespace {

const osg::Vec4 standardCurveColour(1.0f, 1.0f, 0.0f, 1.0f);
const osg::Vec4 originalCurveColour(0.0f, 1.0f, 0.0f, 1.0f);
const osg::Vec4 controlBoxColour(0.0f, 0.5f, 1.0f, 1.0f);
constexpr double curveWidthPx = 3.0;
constexpr float controlBoxSizeMm = 1.0f;
// After the opaque and the translucent bins.
constexpr int controlBoxBin = 20;
// A released box farther than this from where its drag began snaps back (mm).
constexpr double largestBoxDragMm = 2.0;
// A box moves its tooth only when it stands this close to a sample of the standard curve (mm).
constexpr double onCurveToleranceMm = 0.1;
// Both box prefixes, "curve_U" and "curve_L", are seven characters long, so the index starts at
// position 7: "curve_U12" yields 12. Changing the length of a prefix in createStandardCurves means
// changing this too.
constexpr int boxIndexPosition = 7;

// The direction `direction` in the horizontal plane, normalised.
osg::Vec3d horizontal(const osg::Vec3d& direction)
{
  // Y is the vertical axis here, so dropping it projects onto the XZ plane. A purely vertical
  // input becomes the zero vector, which normalize leaves at zero, so callers need a direction
  // with some horizontal part.
  osg::Vec3d flat(direction.x(), 0.0, direction.z());
  flat.normalize();
  return flat;
}

// The matrix that turns about `centre` so that `from` points along `to` (row vectors).
osg::Matrixd turnAbout(const osg::Vec3d& centre, const osg::Vec3d& from, const osg::Vec3d& to)
{
  // With row vectors the leftmost factor acts first: the centre goes to the origin, the rotation
  // happens there, and the last factor carries it back. The centre itself therefore stays fixed.
  return osg::Matrixd::translate(-centre) * osg::Matrixd::rotate(from, to) *
         osg::Matrixd::translate(centre);
}

// The x axis of the matrix's rotation part.
osg::Vec3d rotatedXAxis(const osg::Matrixd& matrix)
{
  // Going through the quaternion leaves out the translation and any scale, so only the orientation
  // shapes the result.
  return osg::Matrixd::transform3x3(osg::X_AXIS, osg::Matrixd::rotate(matrix.getRotate()));
}

// Builds the box for points[k], which must have a neighbour on both sides because the orientation
// comes from points[k - 1] and points[k + 1]. The shape is modelled at its world position rather
// than at the origin, so the matrix translation is not the box's position; the rest of the code
// takes that from the centre of the bound.
osg::ref_ptr<osg::MatrixTransform> createControlBox(const QString& name,
                                                    const osg::Vec3dArray& points, std::size_t k)
{
  const osg::Vec3d& centre = points[k];
  osg::ref_ptr<osg::ShapeDrawable> shape =
    new osg::ShapeDrawable(new osg::Box(osg::Vec3(centre), controlBoxSizeMm));
  shape->setColor(controlBoxColour);
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(shape);
  osg::StateSet* state = geode->getOrCreateStateSet();
  state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
  // The box stands at the tooth's centre height, inside the crown: like the curve it is drawn
  // over the teeth, and after them, so the crowns drawn later do not paint over it.
  state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
  state->setRenderBinDetails(controlBoxBin, "RenderBin");

  osg::ref_ptr<osg::MatrixTransform> box = new osg::MatrixTransform;
  box->setName(name.toStdString());
  box->addChild(geode);
  // The chord between the two neighbours stands in for the curve's direction at this point, and
  // the box's x axis is turned onto it.
  box->setMatrix(turnAbout(centre, osg::X_AXIS, points[k + 1] - points[k - 1]));
  return box;
}

// Appends to jaw.controlBoxes without clearing it, so the list has to be empty beforehand;
// removeStandardCurves sees to that.
osg::ref_ptr<osg::Group> createStandardCurveGroup(const char* name, JawDesign& jaw,
                                                  const QString& boxPrefix)
{
  osg::ref_ptr<osg::Group> group = new osg::Group;
  group->setName(name);
  osg::ref_ptr<osg::Geode> curve =
    geometry::createLineStripGeode(*jaw.projectedCurve, standardCurveColour, curveWidthPx);
  curve->getDrawable(0)->setUpdateCallback(new DrawableUpdate);
  group->addChild(curve);
  const osg::Vec3dArray& points = *jaw.projectedPoints;
  // The two end points get no box, since they lack a neighbour on one side: five points give boxes
  // 1, 2 and 3. Writing the test as k + 1 < size() also avoids the unsigned wrap that size() - 1
  // would have on an empty array.
  for (std::size_t k = 1; k + 1 < points.size(); ++k) {
    osg::ref_ptr<osg::MatrixTransform> box =
      createControlBox(boxPrefix + QString::number(k), points, k);
    group->addChild(box);
    jaw.controlBoxes.push_back(box.get());
  }
  return group;
}

} // namespace

bool OSGDesignModel::createStandardCurves()
{
  // A filled group means the curves already exist; building again would duplicate the boxes in
  // both jaws' lists.
  if (m_standardCurveGroup->getNumChildren() > 0)
    return false;
  m_standardCurveGroup->addChild(
    createStandardCurveGroup("U_stdcurve", m_upper, QStringLiteral("curve_U")));
  m_standardCurveGroup->addChild(
    createStandardCurveGroup("L_stdcurve", m_lower, QStringLiteral("curve_L")));
  m_specularEffect->addChild(m_standardCurveGroup);
  applyDisplayMode(m_standardCurveGroup.get());
  return true;
}

// Empties the group and both box lists together, so no list keeps boxes of a curve that is gone,
// then detaches the group. The result is true only when the group was actually attached, so a
// second call in a row returns false.
bool OSGDesignModel::removeStandardCurves()
{
  if (m_standardCurveGroup->getNumChildren() > 0) {
    m_standardCurveGroup->removeChildren(0, m_standardCurveGroup->getNumChildren());
    m_upper.controlBoxes.clear();
    m_lower.controlBoxes.clear();
  }
  if (m_standardCurveGroup->getNumChildren() == 0 && m_upper.controlBoxes.empty() &&
      m_lower.controlBoxes.empty())
    return m_specularEffect->removeChild(m_standardCurveGroup);
  return false;
}

// The returned group is never null, but it is empty when either quadrant has no teeth or the
// sampling gives fewer than two points.
osg::ref_ptr<osg::Group> OSGDesignModel::createOriginalCurve(bool upper) const
{
  osg::ref_ptr<osg::Group> group = new osg::Group;
  const QuadrantMap& left = upper ? m_quadrantUL : m_quadrantLL;
  const QuadrantMap& right = upper ? m_quadrantUR : m_quadrantLR;
  if (left.empty() || right.empty())
    return group;
  // By number in each quadrant, so a missing tooth leaves no hole in the curve.
  osg::ref_ptr<osg::Vec3dArray> points = new osg::Vec3dArray;
  for (const auto& entry : left)
    points->push_back(geometry::descriptionPoint(entry.second, geometry::scannedCentreDescription));
  // Inserting at the front reverses the right quadrant, so the points run along the arch in one
  // sweep: right 3, 2, 1, then left 1, 2, 3.
  for (const auto& entry : right)
    points->insert(points->begin(),
                   geometry::descriptionPoint(entry.second, geometry::scannedCentreDescription));
  const osg::ref_ptr<osg::Vec3Array> samples = design::sampleArchCurve(points.get());
  if (samples->size() > 1)
    group->addChild(geometry::createLineStripGeode(*samples, originalCurveColour, curveWidthPx));
  return group;
}

// Boxes are numbered along the arch from the far right end, so the tooth follows from the size of
// the right quadrant. With seven right teeth in the upper jaw, box 1 is UR6, box 6 is UR1, box 7
// is UL1 and box 8 is UL2. Returns null for a malformed name or when no tooth has that code.
osg::MatrixTransform* OSGDesignModel::toothOfControlBox(const QString& boxName) const
{
  if (boxName.size() <= boxIndexPosition)
    return nullptr;
  bool ok = false;
  const int k = boxName.mid(boxIndexPosition).toInt(&ok);
  if (!ok)
    return nullptr;
  // The same index finds the jaw letter in tooth names and in box names, so the box prefixes must
  // keep their letter at that position.
  const bool lower = boxName.at(geometry::toothJawIndex) == QLatin1Char('L');
  const int rightCount = static_cast<int>((lower ? m_quadrantLR : m_quadrantUR).size());
  const QString code = k <= rightCount - 1
                         ? QString(lower ? "LR" : "UR") + QString::number(rightCount - k)
                         : QString(lower ? "LL" : "UL") + QString::number(k - rightCount + 1);
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_teeth) {
    // A locked tooth carries a suffix, so the curve leaves it where it is.
    if (QString::fromStdString(tooth->getName()).mid(geometry::toothJawIndex) == code)
      return tooth.get();
  }
  return nullptr;
}

void OSGDesignModel::updateDesign(osg::MatrixTransform* movedGeode, osg::Matrixd& movedFromMatrix)
{
  if (!movedGeode)
    return;
  const QString name = QString::fromStdString(movedGeode->getName());
  // The difference of the translations equals the drag only while the drag leaves the box's
  // rotation unchanged, because the box turns about a point away from its local origin.
  const osg::Vec3d shift = movedGeode->getMatrix().getTrans() - movedFromMatrix.getTrans();
  if (shift.length() > largestBoxDragMm) {
    movedGeode->setMatrix(movedFromMatrix);
    movedGeode->dirtyBound();
    // Read after the matrix is restored, so the curve is updated with the box's centre from before
    // the drag.
    updateProjectCurve(name, osg::Vec3d(movedGeode->getBound().center()));
    emit showOperateTip(QStringLiteral("warning"), QStringLiteral("调整距离超过阈值"));
    emit updateDragMat();
    return;
  }
  osg::MatrixTransform* tooth = toothOfControlBox(name);
  JawDesign* jaw = jawOfName(name);
  if (!tooth || !jaw)
    return;
  // Copied before updateDesignFromCurve overwrites the tooth's matrix, so the signal can carry the
  // earlier placement.
  osg::Matrixd oldToothMatrix = tooth->getMatrix();
  updateDesignFromCurve(*jaw->projectedCurve, movedGeode, tooth, shift.x(), shift.y(), shift.z());
  emit curveDesignFinished(tooth, oldToothMatrix, movedGeode, movedFromMatrix);
  emit updateDragMat();
}

// Finds the curve sample at the box, turns the tooth so its horizontal axis follows the tangent
// there, and adds the drag x, y, z. The tooth changes only if the result passes the move limit;
// the dependent curve, surface and displayed values are then refreshed and the box is realigned.
void OSGDesignModel::updateDesignFromCurve(const osg::Vec3Array& samples, osg::MatrixTransform* box,
                                           osg::MatrixTransform* tooth, double x, double y,
                                           double z)
{
  if (!box || !tooth || samples.size() < 2)
    return;
  box->dirtyBound();
  const osg::Vec3d boxCentre = box->getBound().center();
  // The size of the array is no valid index, so it marks that no sample has been close enough yet.
  std::size_t nearest = samples.size();
  double nearestDistance = std::numeric_limits<double>::max();
  for (std::size_t j = 0; j < samples.size(); ++j) {
    const double distance = (osg::Vec3d(samples[j]) - boxCentre).length();
    if (distance < onCurveToleranceMm && distance < nearestDistance) {
      nearest = j;
      nearestDistance = distance;
    }
  }
  if (nearest == samples.size())
    return;
  // At the ends of the curve the tangent comes from the last two samples.
  const std::size_t before = nearest > 0 ? nearest - 1 : 0;
  // With at least two samples, before and after always differ, so the tangent is not zero for
  // distinct samples: at index 0 they are 0 and 1, in the middle they straddle the nearest one.
  const std::size_t after = nearest + 1 < samples.size() ? nearest + 1 : nearest;
  osg::Vec3d tangent = osg::Vec3d(samples[before]) - osg::Vec3d(samples[after]);
  tangent.normalize();

  const osg::Matrixd matrix = tooth->getMatrix();
  const osg::Vec3d toothAxis =
    horizontal(osg::Matrixd::transform3x3(osg::X_AXIS, geometry::turnedToothFrame(*tooth)));
  const osg::Vec3d centre = design::toothWorldCentre(*tooth);
  // The present placement applies first, then the turn about the tooth's world centre, then the
  // drag. As the turn keeps that centre fixed, it ends up displaced by exactly x, y, z.
  const osg::Matrixd moved =
    matrix * turnAbout(centre, toothAxis, tangent) * osg::Matrixd::translate(x, y, z);
  // Tested on the candidate matrix before it is set, so a refused move leaves the tooth as it was.
  if (geometry::exceedsMoveLimit(tooth, moved)) {
    emit showOperateTip(QStringLiteral("warning"), QStringLiteral("调整范围超过阈值"));
    return;
  }
  tooth->setMatrix(moved);
  const design::ToothMovement movement = design::toothMovement(*tooth);
  const QString name = QString::fromStdString(tooth->getName());
  updateGeneralCurve(tooth);
  updateNurbsSurface(name, moved);
  emit updateCosine(name, movement.distance, movement.angle);

  box->dirtyBound();
  const osg::Vec3d boxAxis = horizontal(rotatedXAxis(box->getMatrix()));
  // Turning about the box's own centre aligns it with the tangent without shifting it off the
  // place where it was released.
  box->setMatrix(box->getMatrix() * turnAbout(box->getBound().center(), boxAxis, tangent));
}

void OSGDesignModel::updateStrippingLabels(JawDesign& jaw, std::size_t index)
{
  if (m_strippingGroup->getNumChildren() == 0)
    return;
  // A tooth borders two pairs, so moving it affects both labels: index 3 refreshes pairs 3 and 2.
  // The cast comes before the subtraction so that index 0 gives -1 instead of a huge unsigned
  // value.
  for (const int pair : { static_cast<int>(index), static_cast<int>(index) - 1 })
    geometry::updateStrippingLabel(pair, jaw.archPoints.get(), jaw.strippingLabels,
                                   jaw.strippingValues);
}
