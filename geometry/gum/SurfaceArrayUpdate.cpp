#include "geometry/gum/SurfaceArrayUpdate.h"

#include "geometry/descriptionPoint.h"
#include "geometry/gum/BorderPointSet.h"
#include "geometry/gum/GumMesh.h"
#include "geometry/gum/gumRows.h"
#include "geometry/gum/nearestSampleIndices.h"
#include "geometry/hasChildNamed.h"
#include "geometry/keepLeadingFraction.h"
#include "geometry/keepTrailingFraction.h"
#include "geometry/occt/BoundaryCurveCache.h"
#include "geometry/occt/createGumFillSurface.h"
#include "geometry/occt/failureOf.h"
#include "geometry/occt/gumSurfacePlacement.h"
#include "geometry/occt/makeBSplineCurve.h"
#include "geometry/occt/makeSurfaceFromBoundaries.h"
#include "geometry/occt/runGuarded.h"
#include "geometry/occt/sampleCurve.h"
#include "geometry/occt/sampleCurveByStep.h"
#include "geometry/reversePoints.h"
#include "platform/usableCores.h"

#include <Geom_BSplineCurve.hxx>
#include <Geom_Surface.hxx>
#include <osg/Geode>
#include <osg/Group>
#include <osg/MatrixTransform>

#include <QDebug>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

using geometry::BoundaryList;
using geometry::gumrows::at;
using geometry::gumrows::chord;
using geometry::gumrows::newArray;
using geometry::gumrows::toVec3f;
using geometry::gumrows::Vec3dArrayRef;

namespace {

constexpr std::size_t minUsableSets = 3;
// The cap curves take base samples 10, 5 and 0 from each end of the base curves.
constexpr std::size_t capSampleOffsets[] = { 10, 5, 0 };
constexpr std::size_t minBaseSamples = 11;
constexpr unsigned int capPointEntry = 15;
// Rows kept of a border row when a printable gum is shortened at a tooth's gap.
constexpr double printLeadingFraction = 0.4;
constexpr double printTrailingFraction = 0.6;
constexpr int printTrimStep = 1;
// Threads, the calling one included, that build the fill pieces of one update side by side.
constexpr int maxPieceBuildThreads = 8;
// How far the kernel's interpolation parameters may differ from the added-up chord lengths
// (relative) before an update near one tooth gives way to a whole-jaw update.
constexpr double chordParameterTolerance = 1e-9;
constexpr std::size_t minWindowSamples = 3;

bool usable(const BorderPointSet* set)
{
  return set && set->isValid() && set->toothNode && set->toothNode->getNumChildren() > 0;
}

// Points first..last of the samples, inclusive; `last` is cut to the last sample and a range
// running backwards is empty.
Vec3dArrayRef segment(const osg::Vec3dArray& samples, int first, int last)
{
  if (first < 0 || static_cast<std::size_t>(first) >= samples.size())
    throw std::out_of_range("gum segment starts outside its curve");
  const int end = std::min(last, static_cast<int>(samples.size()) - 1);
  Vec3dArrayRef result = newArray();
  result->reserve(static_cast<std::size_t>(std::max(end - first + 1, 0)));
  for (int i = first; i <= end; ++i)
    result->push_back(samples[static_cast<std::size_t>(i)]);
  return result;
}

// Appends the points, moved by `offset`, leaving out any that would repeat the point before:
// the kernel cannot interpolate two coincident points in a row, which touching teeth produce.
void appendPoint(osg::Vec3dArray& list, const osg::Vec3d& point)
{
  if (list.empty() || (point - list.back()).length() >= BorderPointSet::minPointSpacingMm)
    list.push_back(point);
}

void appendPoints(osg::Vec3dArray& list, const osg::Vec3dArray& points, const osg::Vec3d& offset)
{
  for (const osg::Vec3d& p : points)
    appendPoint(list, p + offset);
}

Vec3dArrayRef sampledCurve(const osg::Vec3dArray& points)
{
  Vec3dArrayRef samples = geometry::sampleCurveByStep(geometry::makeBSplineCurve(&points));
  if (!samples || samples->empty())
    throw std::runtime_error("gum curve cannot be interpolated");
  return samples;
}

// Centre of the tooth's mesh carried by the tooth's own matrix, in single precision.
osg::Vec3d movedCentre(const osg::MatrixTransform* tooth)
{
  return osg::Vec3d(toVec3f(tooth->getChild(0)->getBound().center() * tooth->getMatrix()));
}

// c + s·(x - c): the border point pushed out from the tooth centre by the wall scale.
osg::Vec3d scaled(const osg::Vec3d& x, const osg::Vec3d& centre, double scale)
{
  return centre + (x - centre) * scale;
}

Vec3dArrayRef column(const osg::Vec3d& border, const osg::Vec3d& centre, double scale,
                     const osg::Vec3d& ring1, const osg::Vec3d& ring2, const osg::Vec3d& base)
{
  Vec3dArrayRef result = newArray();
  result->push_back(border);
  result->push_back(scaled(border, centre, scale));
  result->push_back(ring1);
  result->push_back(ring2);
  result->push_back(base);
  return result;
}

// The points one border curve of the jaw interpolates, and where each pair's points start (one
// more entry at the end: the point count).
struct BorderList
{
  Vec3dArrayRef points = newArray();
  std::vector<std::size_t> pairStarts;
};

// Per pair, in order: the front list takes the earlier tooth's "first" and the later tooth's
// "second" row; the back list the earlier tooth's "fouth" and the later tooth's "third" row, both
// reversed. Printable gums shorten long rows at the gaps and move every point by the offset.
BorderList borderList(const std::vector<BorderPointSet*>& sets, bool front, bool print,
                      const osg::Vec3d& offset)
{
  BorderList list;
  for (std::size_t k = 0; k + 1 < sets.size(); ++k) {
    list.pairStarts.push_back(list.points->size());
    if (front) {
      Vec3dArrayRef first = sets[k]->workingArrays[BorderPointSet::First];
      Vec3dArrayRef second = sets[k + 1]->workingArrays[BorderPointSet::Second];
      if (print && first->size() > SurfaceArrayUpdate::printShortenAbovePoints)
        first = geometry::keepLeadingFraction(first.get(), printLeadingFraction, printTrimStep);
      if (print && second->size() > SurfaceArrayUpdate::printShortenAbovePoints)
        second = geometry::keepTrailingFraction(second.get(), printTrailingFraction, printTrimStep);
      appendPoints(*list.points, *first, offset);
      appendPoints(*list.points, *second, offset);
    } else {
      Vec3dArrayRef fouth = sets[k]->workingArrays[BorderPointSet::Fouth];
      Vec3dArrayRef third = sets[k + 1]->workingArrays[BorderPointSet::Third];
      if (print && third->size() > SurfaceArrayUpdate::printShortenAbovePoints)
        third = geometry::keepLeadingFraction(third.get(), printLeadingFraction, printTrimStep);
      if (print && fouth->size() > SurfaceArrayUpdate::printShortenAbovePoints)
        fouth = geometry::keepTrailingFraction(fouth.get(), printTrailingFraction, printTrimStep);
      appendPoints(*list.points, *geometry::reversePoints(fouth.get()), offset);
      appendPoints(*list.points, *geometry::reversePoints(third.get()), offset);
    }
  }
  list.pairStarts.push_back(list.points->size());
  return list;
}

// The parameters the kernel gives the interpolated points: their chord lengths added up.
std::vector<double> chordParameters(const osg::Vec3dArray& points)
{
  std::vector<double> parameters{ 0.0 };
  for (std::size_t i = 1; i < points.size(); ++i)
    parameters.push_back(parameters.back() + (points[i] - points[i - 1]).length());
  return parameters;
}

// The sample nearest the point; the lowest index on a tie.
std::size_t nearestSample(const osg::Vec3dArray& samples, const osg::Vec3d& point)
{
  std::size_t nearest = 0;
  double nearestSquared = (at(samples, 0) - point).length2();
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const double squared = (samples[i] - point).length2();
    if (squared < nearestSquared) {
      nearestSquared = squared;
      nearest = i;
    }
  }
  return nearest;
}

// One border curve sampled only near a moved tooth: the samples, the moved tooth's margin sample
// and the samples where the neighbours' kept columns meet the curve.
struct BorderWindow
{
  Vec3dArrayRef samples;
  std::size_t margin = 0;
  std::size_t before = 0;
  std::size_t after = 0;

  // The earlier gap's segment: from the earlier neighbour's column top to the margin sample.
  Vec3dArrayRef segmentBefore(const osg::Vec3d& neighbourTop) const
  {
    Vec3dArrayRef result = segment(*samples, static_cast<int>(before), static_cast<int>(margin));
    result->front() = neighbourTop;
    return result;
  }
  // The later gap's segment: from the margin sample to the later neighbour's column top.
  Vec3dArrayRef segmentAfter(const osg::Vec3d& neighbourTop) const
  {
    Vec3dArrayRef result = segment(*samples, static_cast<int>(margin), static_cast<int>(after));
    result->back() = neighbourTop;
    return result;
  }
};

// The curve through the list, sampled as the whole-jaw update samples it but only over the
// pairs from tooth k - 2 to tooth k + 2. Empty when the neighbours' column tops do not lie on it
// within a sample step, or in arch order round the margin sample: the caller then updates the
// whole jaw.
std::optional<BorderWindow> borderWindow(const BorderList& list, std::size_t k, std::size_t n,
                                         const osg::Vec3d& marginPoint,
                                         const std::optional<osg::Vec3d>& topBefore,
                                         const std::optional<osg::Vec3d>& topAfter)
{
  const opencascade::handle<Geom_BSplineCurve> curve =
    geometry::makeBSplineCurve(list.points.get());
  if (curve.IsNull())
    throw std::runtime_error("gum curve cannot be interpolated");
  const std::vector<double> parameters = chordParameters(*list.points);
  const double length = curve->LastParameter() - curve->FirstParameter();
  if (std::abs(length - parameters.back()) > chordParameterTolerance * std::max(length, 1.0))
    return std::nullopt;

  const std::size_t firstPair = k >= 2 ? k - 2 : 0;
  const std::size_t lastPair = std::min(k + 1, n - 2);
  const auto sampleAt = [&](std::size_t point) {
    return static_cast<long long>(parameters.at(point) / geometry::curveSampleStep);
  };
  const long long first = firstPair == 0 ? 0 : sampleAt(list.pairStarts.at(firstPair)) - 1;
  const long long last = lastPair + 2 == n ? std::numeric_limits<long long>::max()
                                           : sampleAt(list.pairStarts.at(lastPair + 1) - 1) + 2;
  BorderWindow window;
  window.samples = geometry::sampleCurveByStep(curve, first, last);
  if (!window.samples || window.samples->size() < minWindowSamples)
    return std::nullopt;
  const osg::Vec3dArray& samples = *window.samples;
  window.margin = k == 0       ? 0
                  : k + 1 == n ? samples.size() - 1
                               : nearestSample(samples, marginPoint);
  window.before = window.margin;
  window.after = window.margin;
  const auto meets = [&](const osg::Vec3d& neighbourTop, std::size_t& index) {
    index = nearestSample(samples, neighbourTop);
    return (samples[index] - neighbourTop).length() <= geometry::curveSampleStep;
  };
  if (topBefore && (!meets(*topBefore, window.before) || window.before >= window.margin))
    return std::nullopt;
  if (topAfter && (!meets(*topAfter, window.after) || window.after <= window.margin))
    return std::nullopt;
  return window;
}

// A line round the end of the arch: from one border curve's end over two rows of the end tooth
// to the other curve's end.
Vec3dArrayRef endLine(const osg::Vec3d& from, const osg::Vec3dArray& row1,
                      const osg::Vec3dArray& row2, const osg::Vec3d& to, const osg::Vec3d& offset)
{
  Vec3dArrayRef line = newArray();
  line->push_back(from);
  appendPoints(*line, row1, offset);
  appendPoints(*line, row2, offset);
  appendPoint(*line, to);
  return line;
}

// Runs work(0) .. work(count - 1) on as many threads as the process may run on (at most
// `maxPieceBuildThreads`), the calling one included, and returns when all are done. The work must
// not throw.
template<typename Work>
void runSideBySide(std::size_t count, const Work& work)
{
  const int cores = std::min(platform::usableCores(), maxPieceBuildThreads);
  const std::size_t threads = std::min(count, static_cast<std::size_t>(std::max(cores, 1)));
  std::atomic<std::size_t> next(0);
  const auto drain = [&] {
    for (std::size_t i = next++; i < count; i = next++)
      work(i);
  };
  std::vector<std::thread> helpers;
  for (std::size_t t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(drain);
    } catch (const std::system_error&) {
      break; // fewer helpers: the calling thread still does the rest
    }
  }
  drain();
  for (std::thread& helper : helpers)
    helper.join();
}

// Runs side(true) for the front and side(false) for the back of the jaw side by side; the
// first failure is thrown again on the calling thread.
template<typename Side>
void forBothSides(const Side& side)
{
  std::exception_ptr failures[2];
  runSideBySide(2, [&](std::size_t i) {
    try {
      side(i == 0);
    } catch (...) {
      failures[i] = std::current_exception();
    }
  });
  for (const std::exception_ptr& failure : failures) {
    if (failure)
      std::rethrow_exception(failure);
  }
}

// One fill piece of an update: what spans it, and what building it gave.
struct FillPiece
{
  QString name;
  BoundaryList boundaries;
  osg::ref_ptr<osg::Geode> piece;
  std::optional<std::string> failure;
};

// Builds the piece's surface and mesh; a failure is kept for the calling thread to log.
void buildFillPiece(FillPiece& fill, int grid, geometry::BoundaryCurveCache& curves)
{
  fill.failure = geometry::failureOf([&] {
    fill.piece = geometry::createGumFillSurface(
      geometry::makeSurfaceFromBoundaries(fill.boundaries, &curves), fill.name, grid);
  });
}

} // namespace

SurfaceArrayUpdate::SurfaceArrayUpdate(const std::vector<BorderPointSet*>& borderSets,
                                       osg::Group* surfaceGroup, geometry::PieceMap* pieceMap)
  : m_surfaceGroup(surfaceGroup)
  , m_pieceMap(pieceMap)
  , m_boundaryCurves(std::make_unique<geometry::BoundaryCurveCache>())
{
  std::copy_if(borderSets.begin(), borderSets.end(), std::back_inserter(m_borderSets), usable);
  if (m_borderSets.size() < minUsableSets) {
    qInfo() << "Gum updater inert:" << m_borderSets.size() << "usable border sets";
    return;
  }
  geometry::runGuarded(QStringLiteral("Gum updater set-up"), [&] {
    buildFixedParts();
    m_valid = true;
    recordPlacedRows();
    m_loadedGroup = surfaceGroup;
  });
}

SurfaceArrayUpdate::~SurfaceArrayUpdate() = default;

void SurfaceArrayUpdate::buildFixedParts()
{
  m_frontBasePoints = newArray();
  m_backBasePoints = newArray();
  m_frontMarginPoints = newArray();
  m_backMarginPoints = newArray();
  for (const BorderPointSet* set : m_borderSets) {
    m_frontBasePoints->push_back(set->baseFront);
    m_backBasePoints->push_back(set->baseBack);
    m_frontMarginPoints->push_back(set->marginFront);
    m_backMarginPoints->push_back(set->marginBack);
  }

  m_frontBaseCurve = sampledCurve(*m_frontBasePoints);
  m_backBaseCurve = sampledCurve(*m_backBasePoints);
  if (m_frontBaseCurve->size() < minBaseSamples || m_backBaseCurve->size() < minBaseSamples)
    throw std::out_of_range("gum base curve too short");
  m_frontBaseIndices = geometry::nearestSampleIndices(*m_frontBasePoints, *m_frontBaseCurve);
  m_backBaseIndices = geometry::nearestSampleIndices(*m_backBasePoints, *m_backBaseCurve);

  const osg::Vec3dArray& front = *m_frontBaseCurve;
  const osg::Vec3dArray& back = *m_backBaseCurve;
  const std::size_t frontLast = front.size() - 1;
  const std::size_t backLast = back.size() - 1;
  const Vec3dArrayRef beginPoints = newArray();
  const Vec3dArrayRef endPoints = newArray();
  for (const std::size_t offset : capSampleOffsets) {
    beginPoints->push_back(front[offset]);
    endPoints->push_back(front[frontLast - offset]);
  }
  beginPoints->push_back(
    geometry::descriptionPoint(m_borderSets.front()->toothNode, capPointEntry));
  endPoints->push_back(geometry::descriptionPoint(m_borderSets.back()->toothNode, capPointEntry));
  for (auto it = std::rbegin(capSampleOffsets); it != std::rend(capSampleOffsets); ++it) {
    beginPoints->push_back(back[*it]);
    endPoints->push_back(back[backLast - *it]);
  }
  m_beginCapCurve = sampledCurve(*beginPoints);
  m_endCapCurve = sampledCurve(*endPoints);

  m_frontGumMesh = std::make_unique<GumMesh>(m_borderSets, true);
  m_backGumMesh = std::make_unique<GumMesh>(m_borderSets, false);
}

void SurfaceArrayUpdate::setUpdateMode(int mode)
{
  if (mode < DesignFull || mode > ModelOutput) {
    qWarning() << "Gum update mode" << mode << "ignored";
    return;
  }
  m_updateMode = mode;
}

void SurfaceArrayUpdate::setPrintBase(double h, double d)
{
  m_printOffset = osg::Vec3d(0.0, h, 0.0);
  m_printGum.setCrestHeight(d);
}

void SurfaceArrayUpdate::prebuildBaseFill(bool begin)
{
  if (m_valid)
    m_printGum.prebuildBaseFill(printRows(), begin);
}

PrintGum::Rows SurfaceArrayUpdate::printRows() const
{
  return { m_borderSets,       m_surfaceGroup,        m_frontBaseCurve.get(), m_beginCapCurve,
           m_endCapCurve,      m_frontPairBoundaries, m_backPairBoundaries,   m_beginCapBoundaries,
           m_endCapBoundaries, *m_boundaryCurves };
}

void SurfaceArrayUpdate::update()
{
  if (!m_valid)
    return;
  // A failure while deforming stops before any piece changes; pieces guard themselves.
  if (!geometry::runGuarded(QStringLiteral("Gum update"), [&] {
        deformGum();
        buildSurfaces();
      })) {
    m_designGroup = nullptr;
    m_loadedGroup = nullptr;
  }
}

void SurfaceArrayUpdate::returnToRest()
{
  if (!m_valid)
    return;
  m_frontGumMesh->returnToRest();
  m_backGumMesh->returnToRest();
}

void SurfaceArrayUpdate::deformGum()
{
  const bool known = m_surfaceGroup && m_surfaceGroup == m_designGroup.get();
  const bool loaded = m_surfaceGroup && !known && m_surfaceGroup == m_loadedGroup.get();
  if (m_updateMode == ToothMoved && (known || loaded)) {
    const std::vector<std::size_t> moved = setsMovedSinceDesignUpdate();
    if (moved.empty()) {
      m_refresh = RefreshNone;
      return;
    }
    if (moved.size() == 1) {
      if (loaded)
        deformAsPlaced(moved.front());
      if (deformAroundTooth(moved.front())) {
        m_refresh = RefreshAroundTooth;
        m_refreshedTooth = moved.front();
        recordPlacedRows();
        return;
      }
    }
  }
  m_loadedGroup = nullptr;
  m_designGroup = nullptr;
  m_refresh = RefreshAll;
  deformWholeJaw();
  if (m_updateMode == DesignFull || m_updateMode == ToothMoved) {
    m_designGroup = m_surfaceGroup;
    recordPlacedRows();
  }
}

// The pieces a case was loaded with were built from the rows as placed then, like a whole-jaw
// update from the rest shape would build them: that update, run on those rows and without
// building a piece, gives the boundaries a first move can be joined to.
void SurfaceArrayUpdate::deformAsPlaced(std::size_t moved)
{
  m_loadedGroup = nullptr;
  BorderPointSet& set = *m_borderSets.at(moved);
  const std::array<Vec3dArrayRef, 4> current = set.workingArrays;
  for (std::size_t row = 0; row < current.size(); ++row)
    set.workingArrays[row] =
      new osg::Vec3dArray(m_placedRows.at(moved)[row].begin(), m_placedRows.at(moved)[row].end());
  try {
    deformWholeJaw();
  } catch (...) {
    set.workingArrays = current;
    throw;
  }
  set.workingArrays = current;
  m_designGroup = m_surfaceGroup;
}

std::vector<std::size_t> SurfaceArrayUpdate::setsMovedSinceDesignUpdate() const
{
  std::vector<std::size_t> moved;
  for (std::size_t i = 0; i < m_borderSets.size(); ++i) {
    const BorderPointSet& set = *m_borderSets[i];
    for (std::size_t row = 0; row < set.workingArrays.size(); ++row) {
      if (set.workingArrays[row]->asVector() != m_placedRows.at(i)[row]) {
        moved.push_back(i);
        break;
      }
    }
  }
  return moved;
}

void SurfaceArrayUpdate::recordPlacedRows()
{
  m_placedRows.resize(m_borderSets.size());
  for (std::size_t i = 0; i < m_borderSets.size(); ++i) {
    for (std::size_t row = 0; row < m_placedRows[i].size(); ++row)
      m_placedRows[i][row] = m_borderSets[i]->workingArrays[row]->asVector();
  }
}

void SurfaceArrayUpdate::deformWholeJaw()
{
  const std::vector<BorderPointSet*>& sets = m_borderSets;
  const std::size_t n = sets.size();
  const bool print = m_updateMode == ModelOutput;
  const osg::Vec3d offset = print ? m_printOffset : osg::Vec3d();

  if (m_updateMode == DesignFull) {
    for (BorderPointSet* set : sets)
      set->transform(set->toothNode->getMatrix());
  }

  Vec3dArrayRef frontBorder;
  Vec3dArrayRef backBorder;
  std::vector<int> mf;
  std::vector<int> mb;
  forBothSides([&](bool front) {
    Vec3dArrayRef& border = front ? frontBorder : backBorder;
    border = sampledCurve(*borderList(sets, front, print, offset).points);
    (front ? mf : mb) =
      geometry::nearestSampleIndices(front ? *m_frontMarginPoints : *m_backMarginPoints, *border);
  });
  const osg::Vec3dArray& wf = *frontBorder;
  const osg::Vec3dArray& wb = *backBorder;

  std::vector<osg::Vec3f> frontTargets;
  std::vector<osg::Vec3f> backTargets;
  for (std::size_t k = 0; k < n; ++k) {
    frontTargets.push_back(toVec3f(at(wf, static_cast<std::size_t>(mf.at(k)))));
    backTargets.push_back(toVec3f(at(wb, static_cast<std::size_t>(mb.at(k)))));
  }
  m_frontGumMesh->deform(frontTargets);
  m_backGumMesh->deform(backTargets);

  const Vec3dArrayRef f1 = newArray();
  const Vec3dArrayRef f2 = newArray();
  const Vec3dArrayRef b1 = newArray();
  const Vec3dArrayRef b2 = newArray();
  m_frontGumMesh->appendRingPositions(f1.get(), f2.get());
  m_backGumMesh->appendRingPositions(b1.get(), b2.get());

  std::vector<osg::Vec3d> centres;
  for (const BorderPointSet* set : sets)
    centres.push_back(movedCentre(set->toothNode));

  const osg::Vec3dArray& bf = *m_frontBaseCurve;
  const osg::Vec3dArray& bb = *m_backBaseCurve;
  const auto frontColumn = [&](std::size_t tooth, const osg::Vec3d& border,
                               const osg::Vec3d& base) {
    return column(border, centres.at(tooth), sets[tooth]->borderScale, at(*f1, tooth),
                  at(*f2, tooth), base);
  };
  const auto backColumn = [&](std::size_t tooth, const osg::Vec3d& border, const osg::Vec3d& base) {
    return column(border, centres.at(tooth), sets[tooth]->borderScale, at(*b1, tooth),
                  at(*b2, tooth), base);
  };
  const auto index = [](const std::vector<int>& indices, std::size_t tooth) {
    return static_cast<std::size_t>(indices.at(tooth));
  };

  m_frontPairBoundaries.clear();
  m_backPairBoundaries.clear();
  m_beginCapBoundaries.clear();
  m_endCapBoundaries.clear();
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const std::size_t j = k + 1;
    m_frontPairBoundaries.push_back(
      { segment(wf, mf.at(k), mf.at(j)),
        frontColumn(k, at(wf, index(mf, k)), at(bf, index(m_frontBaseIndices, k))),
        frontColumn(j, at(wf, index(mf, j)), at(bf, index(m_frontBaseIndices, j))),
        segment(bf, m_frontBaseIndices.at(k), m_frontBaseIndices.at(j)) });
    m_backPairBoundaries.push_back(
      { segment(wb, mb.at(k), mb.at(j)),
        backColumn(k, at(wb, index(mb, k)), at(bb, index(m_backBaseIndices, k))),
        backColumn(j, at(wb, index(mb, j)), at(bb, index(m_backBaseIndices, j))),
        segment(bb, m_backBaseIndices.at(k), m_backBaseIndices.at(j)) });
  }

  // The end lines run round the outer side of the first and last tooth on the full rows.
  const BorderPointSet& firstSet = *sets.front();
  const BorderPointSet& lastSet = *sets.back();
  const std::size_t last = n - 1;
  m_beginCapBoundaries = { endLine(wb.front(), *firstSet.workingArrays[BorderPointSet::Third],
                                   *firstSet.workingArrays[BorderPointSet::Second], wf.front(),
                                   offset),
                           frontColumn(0, wf.front(), bf.front()),
                           backColumn(0, wb.front(), bb.front()), m_beginCapCurve };
  m_endCapBoundaries = { endLine(wf.back(), *lastSet.workingArrays[BorderPointSet::First],
                                 *lastSet.workingArrays[BorderPointSet::Fouth], wb.back(), offset),
                         frontColumn(last, wf.back(), bf.back()),
                         backColumn(last, wb.back(), bb.back()), m_endCapCurve };
}

// The border curves are interpolated over the whole arch, so one tooth's move shifts every
// sample a little; re-sampling and re-spanning the whole jaw for that costs most of a frame.
// Here only the moved tooth's column and the segments of its two gaps are made anew, from the
// curve near the tooth: each segment ends on the neighbour's column exactly as the last design
// update left it, so the pieces further away stay valid and keep joining their new neighbours.
bool SurfaceArrayUpdate::deformAroundTooth(std::size_t k)
{
  const std::vector<BorderPointSet*>& sets = m_borderSets;
  const std::size_t n = sets.size();
  std::vector<BoundaryList>& frontPairs = m_frontPairBoundaries;
  std::vector<BoundaryList>& backPairs = m_backPairBoundaries;
  if (frontPairs.size() + 1 != n || backPairs.size() + 1 != n)
    return false;
  // Top of a tooth's column as the last update left it.
  const auto top = [n](const std::vector<BoundaryList>& pairs, std::size_t tooth) {
    return tooth + 1 < n ? at(*pairs.at(tooth).at(1), 0) : at(*pairs.at(tooth - 1).at(2), 0);
  };
  std::optional<osg::Vec3d> frontBefore;
  std::optional<osg::Vec3d> backBefore;
  std::optional<osg::Vec3d> frontAfter;
  std::optional<osg::Vec3d> backAfter;
  if (k > 0) {
    frontBefore = top(frontPairs, k - 1);
    backBefore = top(backPairs, k - 1);
  }
  if (k + 1 < n) {
    frontAfter = top(frontPairs, k + 1);
    backAfter = top(backPairs, k + 1);
  }
  std::optional<BorderWindow> front;
  std::optional<BorderWindow> back;
  forBothSides([&](bool isFront) {
    (isFront ? front : back) =
      borderWindow(borderList(sets, isFront, false, {}), k, n,
                   at(isFront ? *m_frontMarginPoints : *m_backMarginPoints, k),
                   isFront ? frontBefore : backBefore, isFront ? frontAfter : backAfter);
  });
  if (!front || !back)
    return false;
  const osg::Vec3d& frontTop = at(*front->samples, front->margin);
  const osg::Vec3d& backTop = at(*back->samples, back->margin);

  std::vector<osg::Vec3f> frontTargets;
  std::vector<osg::Vec3f> backTargets;
  for (std::size_t t = 0; t < n; ++t) {
    frontTargets.push_back(toVec3f(t == k ? frontTop : top(frontPairs, t)));
    backTargets.push_back(toVec3f(t == k ? backTop : top(backPairs, t)));
  }
  m_frontGumMesh->deform(frontTargets);
  m_backGumMesh->deform(backTargets);

  const osg::Vec3d centre = movedCentre(sets[k]->toothNode);
  const double scale = sets[k]->borderScale;
  const Vec3dArrayRef frontColumn = column(
    frontTop, centre, scale, osg::Vec3d(m_frontGumMesh->ringPosition(GumMesh::FirstFreeRing, k)),
    osg::Vec3d(m_frontGumMesh->ringPosition(GumMesh::SecondFreeRing, k)),
    at(*m_frontBaseCurve, static_cast<std::size_t>(m_frontBaseIndices.at(k))));
  const Vec3dArrayRef backColumn = column(
    backTop, centre, scale, osg::Vec3d(m_backGumMesh->ringPosition(GumMesh::FirstFreeRing, k)),
    osg::Vec3d(m_backGumMesh->ringPosition(GumMesh::SecondFreeRing, k)),
    at(*m_backBaseCurve, static_cast<std::size_t>(m_backBaseIndices.at(k))));

  if (k > 0) {
    const BoundaryList frontPair = frontPairs[k - 1];
    const BoundaryList backPair = backPairs[k - 1];
    frontPairs[k - 1] = { front->segmentBefore(*frontBefore), frontPair.at(1), frontColumn,
                          frontPair.at(3) };
    backPairs[k - 1] = { back->segmentBefore(*backBefore), backPair.at(1), backColumn,
                         backPair.at(3) };
  }
  if (k + 1 < n) {
    const BoundaryList frontPair = frontPairs[k];
    const BoundaryList backPair = backPairs[k];
    frontPairs[k] = { front->segmentAfter(*frontAfter), frontColumn, frontPair.at(2),
                      frontPair.at(3) };
    backPairs[k] = { back->segmentAfter(*backAfter), backColumn, backPair.at(2), backPair.at(3) };
  }
  const BorderPointSet& set = *sets[k];
  if (k == 0) {
    m_beginCapBoundaries = { endLine(backTop, *set.workingArrays[BorderPointSet::Third],
                                     *set.workingArrays[BorderPointSet::Second], frontTop, {}),
                             frontColumn, backColumn, m_beginCapCurve };
  }
  if (k + 1 == n) {
    m_endCapBoundaries = { endLine(frontTop, *set.workingArrays[BorderPointSet::First],
                                   *set.workingArrays[BorderPointSet::Fouth], backTop, {}),
                           frontColumn, backColumn, m_endCapCurve };
  }
  return true;
}

void SurfaceArrayUpdate::buildSurfaces()
{
  if (m_refresh == RefreshNone)
    return;
  if (m_updateMode == ModelOutput)
    m_printGum.build(printRows());
  else
    buildFillPieces();
}

void SurfaceArrayUpdate::buildFillPieces()
{
  const std::vector<BorderPointSet*>& sets = m_borderSets;
  osg::Group* group = m_surfaceGroup;
  const bool stage = m_updateMode == Stage;

  // The pieces in the order they are placed: per pair front, back and top, then both ends.
  std::vector<FillPiece> fills;
  const auto add = [&](const QString& name, const BoundaryList& boundaries) {
    FillPiece fill;
    fill.name = name;
    fill.boundaries = boundaries;
    fills.push_back(std::move(fill));
  };
  // After a move of one tooth only the pieces at its gaps and ends changed.
  const std::size_t last = sets.size() - 1;
  const auto changed = [&](std::size_t tooth) {
    return m_refresh == RefreshAll || m_refreshedTooth == tooth;
  };
  for (std::size_t k = 0; k < m_frontPairBoundaries.size(); ++k) {
    if (!changed(k) && !changed(k + 1))
      continue;
    const BoundaryList& front = m_frontPairBoundaries[k];
    const BoundaryList& back = m_backPairBoundaries.at(k);
    const QString pair = sets.at(k)->code + QLatin1Char('_') + sets.at(k + 1)->code;
    const QString topName = QStringLiteral("gumsurfaceC_T_") + pair;
    BoundaryList top;
    geometry::runGuarded(QStringLiteral("Gum piece ") + topName, [&] {
      const osg::Vec3dArray& frontBorder = *front.at(0);
      const osg::Vec3dArray& backBorder = *back.at(0);
      top = { front.at(0), back.at(0), chord(at(frontBorder, 0), at(backBorder, 0)),
              chord(at(frontBorder, frontBorder.size() - 1),
                    at(backBorder, backBorder.size() - 1)) };
    });
    add(QStringLiteral("gumsurfaceF_") + pair, front);
    add(QStringLiteral("gumsurfaceB_") + pair, back);
    if (!top.empty())
      add(topName, top);
  }
  if (changed(0))
    add(QStringLiteral("gumsurfaceBE_") + sets.front()->code, m_beginCapBoundaries);
  if (changed(last))
    add(QStringLiteral("gumsurfaceBE_") + sets.back()->code, m_endCapBoundaries);

  // Design updates rebuild only the pieces the map lists and the group shows.
  std::vector<FillPiece*> wanted;
  for (FillPiece& fill : fills) {
    const bool shown = stage ? group != nullptr
                             : m_pieceMap && m_pieceMap->count(fill.name) > 0 && group &&
                                 geometry::hasChildNamed(*group, fill.name.toStdString());
    if (shown)
      wanted.push_back(&fill);
  }

  // The pieces do not depend on one another, and building them is most of an update: they are
  // built side by side, and only placed, in order, on the calling thread.
  const int grid = stage ? geometry::stageGumGrid : geometry::designGumGrid;
  runSideBySide(wanted.size(),
                [&](std::size_t i) { buildFillPiece(*wanted[i], grid, *m_boundaryCurves); });

  for (const FillPiece& fill : fills) {
    if (fill.failure)
      qWarning("Gum piece %s not built: %s", qUtf8Printable(fill.name), fill.failure->c_str());
    if (stage)
      geometry::createOrReplaceGumPiece(fill.name, fill.piece.get(), group);
    else if (m_pieceMap)
      geometry::updateGumPiece(fill.name, fill.boundaries, *m_pieceMap, group, fill.piece.get());
  }
}

