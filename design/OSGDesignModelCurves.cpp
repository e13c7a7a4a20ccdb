// The arch curves of the design model: refitted after every tooth move and while a control
// point of the standard curve is dragged.
#include "design/OSGDesignModel.h"

#include "design/sampleArchCurve.h"
#include "design/toothWorldCentre.h"
#include "geometry/toothNameLayout.h"

#include <algorithm>
#include <set>

namespace {

using geometry::toothDigitIndex;
using geometry::toothJawIndex;
using geometry::toothSideIndex;
// A control box name ("curve_U" + arch index): the index from position 7, one or two digits.
constexpr int boxIndexPosition = 7;
constexpr int boxIndexDigits = 2;
// Entry of `archReferenceValues` holding a jaw's standard-curve length, after its two widths.
constexpr std::size_t projectedLengthOffset = 2;
constexpr std::size_t referenceValuesPerJaw = 3;

// Writes the samples of the B-spline through `points` over `samples`, as many as it holds, so
// that the geodes drawing it need no rebuilding. Points the kernel cannot interpolate leave
// the samples as they were.
void refitCurve(const osg::Vec3dArray& points, osg::Vec3Array& samples)
{
  if (samples.size() < 2)
    return;
  const osg::ref_ptr<osg::Vec3Array> fitted =
    design::sampleArchCurve(&points, static_cast<int>(samples.size()));
  std::copy_n(fitted->begin(), std::min(fitted->size(), samples.size()), samples.begin());
  samples.dirty();
}

} // namespace

JawDesign* OSGDesignModel::jawOfName(const QString& name)
{
  if (name.size() <= toothJawIndex)
    return nullptr;
  if (name.at(toothJawIndex) == QLatin1Char('U'))
    return &m_upper;
  if (name.at(toothJawIndex) == QLatin1Char('L'))
    return &m_lower;
  return nullptr;
}

int OSGDesignModel::archOrderIndex(const QString& toothName) const
{
  if (toothName.size() <= toothDigitIndex)
    return -1;
  const QuadrantMap& right =
    toothName.at(toothJawIndex) == QLatin1Char('U') ? m_quadrantUR : m_quadrantLR;
  const int rightCount = static_cast<int>(right.size());
  const int digit = toothName.at(toothDigitIndex).digitValue();
  const QChar side = toothName.at(toothSideIndex);
  if (digit < 0)
    return -1;
  if (side == QLatin1Char('R'))
    return rightCount - digit;
  if (side == QLatin1Char('L'))
    return rightCount + digit - 1;
  return -1;
}

void OSGDesignModel::refitStandardCurve(JawDesign& jaw)
{
  refitCurve(*jaw.projectedPoints, *jaw.projectedCurve);
  const std::size_t entry = (&jaw == &m_upper ? 0 : referenceValuesPerJaw) + projectedLengthOffset;
  if (entry < m_archReferenceValues.size())
    m_archReferenceValues[entry] = design::polylineLength(jaw.projectedCurve.get());
}

JawDesign* OSGDesignModel::placeOnArch(osg::MatrixTransform& tooth, std::size_t& index)
{
  const QString name = QString::fromStdString(tooth.getName());
  JawDesign* jaw = jawOfName(name);
  const int found = archOrderIndex(name);
  if (!jaw || found < 0 || static_cast<std::size_t>(found) >= jaw->archPoints->size() ||
      static_cast<std::size_t>(found) >= jaw->projectedPoints->size())
    return nullptr;
  const auto i = static_cast<std::size_t>(found);
  const osg::Vec3d centre = design::toothWorldCentre(tooth);
  const double height = jaw->referenceHeight;
  const osg::Vec3d projected(centre.x(), height, centre.z());

  // In arch-curve design the control box of the tooth follows it; the end teeth have none.
  const std::size_t count = jaw->projectedPoints->size();
  if (!m_upper.controlBoxes.empty() && !m_lower.controlBoxes.empty() && i > 0 && i + 1 < count &&
      i - 1 < jaw->controlBoxes.size()) {
    osg::MatrixTransform* box = jaw->controlBoxes[i - 1];
    box->setMatrix(box->getMatrix() *
                   osg::Matrixd::translate(projected - (*jaw->projectedPoints)[i]));
  }
  (*jaw->archPoints)[i] = centre;
  (*jaw->projectedPoints)[i] = projected;
  // Contact i has the tooth first, contact i - 1 second; the end teeth have only one.
  updateInterproximalOverlap(*jaw, i, i - 1, tooth.getMatrix());
  index = i;
  return jaw;
}

void OSGDesignModel::updateGeneralCurve(osg::MatrixTransform* movedGeode)
{
  std::size_t index = 0;
  JawDesign* jaw = movedGeode ? placeOnArch(*movedGeode, index) : nullptr;
  if (!jaw)
    return;
  refitCurve(*jaw->archPoints, *jaw->archCurve);
  refitStandardCurve(*jaw);
  updateStrippingLabels(*jaw, index);
  emit currentStageChanged();
}

void OSGDesignModel::updateAllCurves()
{
  // Every tooth may have moved: the curves are refitted once per jaw through all new points,
  // which ends where refitting after each tooth would.
  std::set<JawDesign*> moved;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_teeth) {
    std::size_t index = 0;
    if (JawDesign* jaw = placeOnArch(*tooth, index)) {
      moved.insert(jaw);
      updateStrippingLabels(*jaw, index);
    }
  }
  for (JawDesign* jaw : moved) {
    refitCurve(*jaw->archPoints, *jaw->archCurve);
    refitStandardCurve(*jaw);
  }
  if (!moved.empty())
    emit currentStageChanged();
}

void OSGDesignModel::updateProjectCurve(QString s, osg::Vec3d point)
{
  if (s.size() <= toothJawIndex)
    return;
  JawDesign& jaw = s.at(toothJawIndex) == QLatin1Char('L') ? m_lower : m_upper;
  bool ok = false;
  const int index = s.mid(boxIndexPosition, boxIndexDigits).toInt(&ok);
  if (!ok || index < 0 || static_cast<std::size_t>(index) >= jaw.projectedPoints->size())
    return;
  (*jaw.projectedPoints)[static_cast<std::size_t>(index)] = point;
  refitStandardCurve(jaw);
}

void OSGDesignModel::updateInterproximalOverlap(JawDesign& jaw, std::size_t first,
                                                std::size_t second, const osg::Matrixd& matrix)
{
  const auto remeasure = [&jaw](std::size_t pair, auto place) {
    if (pair >= jaw.pairDetectors.size() || pair >= jaw.strippingValues.size() ||
        pair >= jaw.referenceOverlaps.size() || !jaw.pairDetectors[pair])
      return;
    OcclusionContactDetector& detector = *jaw.pairDetectors[pair];
    place(detector);
    detector.requery();
    jaw.strippingValues[pair] =
      std::max(detector.penetrationDepth() - jaw.referenceOverlaps[pair], 0.0);
  };
  remeasure(first, [&matrix](OcclusionContactDetector& d) { d.setObjectATransform(matrix); });
  remeasure(second, [&matrix](OcclusionContactDetector& d) { d.setObjectBTransform(matrix); });
}
