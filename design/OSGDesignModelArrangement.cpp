// The automatic arrangement of the design model: both arches fitted through the tooth centres
// and the teeth laid out along them by their widths.
#include "design/OSGDesignModel.h"

#include "design/DesignPrompts.h"
#include "design/advanceProgress.h"
#include "design/descriptionNumber.h"
#include "design/sampleArchCurve.h"
#include "design/toothMovement.h"
#include "design/toothWorldCentre.h"

#include "geometry/fitPolynomial.h"
#include "geometry/occt/runGuarded.h"
#include "geometry/toothFrame.h"
#include "geometry/toothNameLayout.h"

#include <osg/Math>

#include <QCoreApplication>
#include <QProgressDialog>

namespace {

constexpr int arrangementSteps = 5;
constexpr int archFitDegree = 4;
// The least-squares fit of degree 4 needs one more point than coefficients to mean anything.
constexpr std::size_t minimumArchPoints = 5;
// A target counts as reached by the first sample whose arch length lies this close (mm).
constexpr double targetTolerance = 0.1;
// Tooth reference data: description 9 is the tooth's width (mm).
constexpr unsigned int widthEntry = 9;
// `archReferenceValues` holds the width length of a jaw after its anterior width.
constexpr std::size_t upperWidthLengthEntry = 1;
constexpr std::size_t lowerWidthLengthEntry = 4;
// Teeth numbered from here on have no entry in the tilt tables.
constexpr int firstUntabledTooth = 7;
constexpr double minimumDirectionLength = 1e-9;

// The tilt (degrees) of a tooth from the 12 entries that run from right tooth 6 to left tooth 6:
// right tooth d is entry 7 - d and left tooth d entry 6 + d, counted from 1. A tooth numbered 7
// or more stands at a position the tables do not reach and gets no tilt.
double tiltOf(const std::array<double, 12>& table, const QString& name)
{
  if (name.size() <= geometry::toothDigitIndex)
    return 0.0;
  const int d = name.at(geometry::toothDigitIndex).digitValue();
  if (d < 1 || d >= firstUntabledTooth)
    return 0.0;
  const bool right = name.at(geometry::toothSideIndex) == QLatin1Char('R');
  const int entry = right ? firstUntabledTooth - d : firstUntabledTooth - 1 + d;
  return table[static_cast<std::size_t>(entry - 1)];
}

// The shortest turn from `from` to `to`; none when either has no direction.
osg::Matrixd turnBetween(const osg::Vec3d& from, const osg::Vec3d& to)
{
  if (from.length() < minimumDirectionLength || to.length() < minimumDirectionLength)
    return osg::Matrixd::identity();
  return osg::Matrixd::rotate(from, to);
}

osg::Vec3d normalised(osg::Vec3d v)
{
  const double length = v.length();
  return length < minimumDirectionLength ? osg::Vec3d() : v / length;
}

// Arch length (mm) at the end of each segment: entry j is the length up to sample j + 1.
std::vector<double> segmentEndLengths(const osg::Vec3Array& curve)
{
  std::vector<double> lengths;
  double sum = 0.0;
  for (std::size_t j = 0; j + 1 < curve.size(); ++j) {
    sum += (osg::Vec3d(curve[j + 1]) - osg::Vec3d(curve[j])).length();
    lengths.push_back(sum);
  }
  return lengths;
}

// The first segment whose end lies within the tolerance of `target`, or -1.
int segmentReaching(const std::vector<double>& lengths, double target)
{
  for (std::size_t j = 0; j < lengths.size(); ++j) {
    if (std::abs(target - lengths[j]) < targetTolerance)
      return static_cast<int>(j);
  }
  return -1;
}

} // namespace

void OSGDesignModel::autoArrangeTeeth()
{
  if (m_incompleteDentition || m_designBusy)
    return;
  m_designBusy = true;
  const std::unique_ptr<QProgressDialog> progress = createProgress(
    QStringLiteral("正在自动排列牙齿"), QStringLiteral("排列进度"), arrangementSteps);
  design::reachProgress(progress.get(), 0);

  std::vector<osg::Matrixd> oldMatrices;
  oldMatrices.reserve(m_teeth.size());
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_teeth)
    oldMatrices.push_back(tooth->getMatrix());
  design::reachProgress(progress.get(), 1);

  // Whatever fails, the teeth placed so far stay placed and the step stays undoable.
  geometry::runGuarded(QStringLiteral("Arrangement"), [&] {
    osg::ref_ptr<osg::Vec3dArray> upperFit = new osg::Vec3dArray;
    osg::ref_ptr<osg::Vec3dArray> lowerFit = new osg::Vec3dArray;
    fitArchPoints(*m_upper.archPoints, *upperFit, m_upper.jawFrame, m_upper.referenceHeight);
    fitArchPoints(*m_lower.archPoints, *lowerFit, m_lower.jawFrame, m_lower.referenceHeight);
    design::reachProgress(progress.get(), 2);

    const osg::ref_ptr<osg::Vec3Array> lowerCurve = design::sampleArchCurve(lowerFit.get());
    const osg::ref_ptr<osg::Vec3Array> upperCurve = design::sampleArchCurve(upperFit.get());
    design::reachProgress(progress.get(), 3);

    const auto widthLength = [this](std::size_t entry) {
      return entry < m_archReferenceValues.size() ? m_archReferenceValues[entry] : 0.0;
    };
    placeTeethAlongCurve(*upperCurve, widthLength(upperWidthLengthEntry),
                         m_upper.borderSetList(), upperAngleTable, true);
    placeTeethAlongCurve(*lowerCurve, widthLength(lowerWidthLengthEntry),
                         m_lower.borderSetList(), lowerAngleTable, false);
    design::reachProgress(progress.get(), 4);

    if (m_realTimeGum) {
      updateBothGums();
      showGumsByDisplayMode();
    }
  });

  emit updateDragMat();
  design::reachProgress(progress.get(), arrangementSteps);
  m_designBusy = false;
  emit autoDesignFinished(&m_teeth, oldMatrices);
}

void OSGDesignModel::fitArchPoints(const osg::Vec3dArray& archPoints, osg::Vec3dArray& fitted,
                                   osg::Matrixd jawFrame, double referenceHeight)
{
  if (archPoints.size() < minimumArchPoints)
    return;
  std::vector<double> xs;
  std::vector<double> zs;
  for (const osg::Vec3d& point : archPoints) {
    const osg::Vec3d inFrame = point * jawFrame;
    xs.push_back(inFrame.x());
    zs.push_back(inFrame.z());
  }
  const std::vector<double> c = geometry::fitPolynomial(xs, zs, archFitDegree);
  if (c.size() != archFitDegree + 1)
    return;
  osg::Matrixd back;
  if (!back.invert(jawFrame))
    return;
  for (double x : xs) {
    const double z = (((c[4] * x + c[3]) * x + c[2]) * x + c[1]) * x + c[0];
    osg::Vec3d point = osg::Vec3d(x, 0.0, z) * back;
    point.y() = referenceHeight;
    fitted.push_back(point);
  }
}

void OSGDesignModel::placeTeethAlongCurve(const osg::Vec3Array& curve, double widthLength,
                                          const std::vector<BorderPointSet*>& borderSets,
                                          const std::array<double, 12>& angleTable, bool upper)
{
  // Right-hand end tooth first: the upper list runs left to right, the lower right to left.
  std::vector<osg::MatrixTransform*> run;
  for (BorderPointSet* set : borderSets)
    run.push_back(set ? set->toothNode : nullptr);
  if (upper)
    std::reverse(run.begin(), run.end());
  const std::vector<double> lengths = segmentEndLengths(curve);
  const double arch = lengths.empty() ? 0.0 : lengths.back();
  if (run.size() < 3 || arch <= 0.0 || !(widthLength > 0.0) ||
      std::find(run.begin(), run.end(), nullptr) != run.end())
    return;

  const double scale = arch / widthLength;
  const auto scaledWidth = [scale](const osg::MatrixTransform* tooth) {
    return scale * design::descriptionNumber(tooth, widthEntry);
  };
  // Each tooth keeps its own target: one the arch does not reach leaves only that tooth out.
  std::vector<int> positions;
  double begin = 0.5 * scaledWidth(run.front());
  for (std::size_t i = 1; i + 1 < run.size(); ++i) {
    const double width = scaledWidth(run[i]);
    const double target = begin + 0.5 * width;
    positions.push_back(segmentReaching(lengths, target));
    begin = target + 0.5 * width;
  }

  // The arrangement discards the design and starts from the scan, so a tooth turned beforehand
  // is not turned further. A locked tooth keeps its pose; the end teeth and a tooth the arch does
  // not reach stay at their scan.
  for (std::size_t i = 0; i < run.size(); ++i) {
    osg::MatrixTransform* tooth = run[i];
    const std::string& name = tooth->getName();
    if (name.find("locked") != std::string::npos)
      continue;
    const bool wasMoved = !tooth->getMatrix().isIdentity();
    tooth->setMatrix(osg::Matrixd::identity());
    const bool placed = i > 0 && i + 1 < run.size() && positions[i - 1] >= 0;
    if (wasMoved && !placed) {
      const design::ToothMovement movement = design::toothMovement(*tooth);
      emit updateCosine(QString::fromStdString(name), movement.distance, movement.angle);
      updateGeneralCurve(tooth);
    }
  }

  const int last = static_cast<int>(curve.size()) - 1;
  for (std::size_t i = 1; i + 1 < run.size(); ++i) {
    osg::MatrixTransform* tooth = run[i];
    const int j = positions[i - 1];
    const QString name = QString::fromStdString(tooth->getName());
    if (j < 0 || name.contains(QLatin1String("locked")))
      continue;
    const osg::Vec3d sample(curve[static_cast<std::size_t>(j)]);
    const osg::Vec3d along =
      normalised(osg::Vec3d(curve[static_cast<std::size_t>(std::max(j - 1, 0))]) -
                 osg::Vec3d(curve[static_cast<std::size_t>(std::min(j + 1, last))]));

    const osg::Matrixd matrix = tooth->getMatrix();
    const osg::Matrixd axes = geometry::turnedToothFrame(*tooth);
    const osg::Vec3d x = osg::Matrixd::transform3x3(osg::X_AXIS, axes);
    const osg::Vec3d y = osg::Matrixd::transform3x3(osg::Y_AXIS, axes);
    const osg::Vec3d direction = normalised(osg::Vec3d(x.x(), 0.0, x.z()));
    const osg::Vec3d axis = normalised(osg::Vec3d(0.0, y.y(), y.z()));
    const double tilt = osg::DegreesToRadians(tiltOf(angleTable, name));
    const osg::Vec3d goalAxis(0.0, std::cos(tilt), std::sin(tilt));

    const osg::Vec3d centre = design::toothWorldCentre(*tooth);
    const osg::Vec3d shift(sample.x() - centre.x(), 0.0, sample.z() - centre.z());
    tooth->setMatrix(matrix * osg::Matrixd::translate(-centre) * turnBetween(direction, along) *
                     turnBetween(axis, goalAxis) * osg::Matrixd::translate(centre) *
                     osg::Matrixd::translate(shift));

    const design::ToothMovement movement = design::toothMovement(*tooth);
    emit updateCosine(name, movement.distance, movement.angle);
    updateGeneralCurve(tooth);
  }
}
