#include "buildDentition.h"

#include "CrownShape.h"
#include "archSlots.h"
#include "buildCrownMesh.h"
#include "crownDimensions.h"
#include "malocclusionMoves.h"
#include "sampleMarginLoop.h"

#include <osg/Geode>
#include <osg/Geometry>

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace dentition {
namespace {

const std::string toothNamePrefix = "teeth_";
const std::string borderGroupPrefix = "borderpoints_";
// Border arrays in stored order; "fouth" is spelled so in every case file.
const std::array<const char*, 4> borderArrayNames = { "first", "second", "third", "fouth" };

constexpr int maxTeethPerQuadrant = 7;
constexpr int marginLoopSamples = 100;
constexpr int arcSamples = marginLoopSamples / 4;
constexpr int descriptionCount = 19;
// Gum wall scale about the crown centre; 1.0 would repeat the border point in every column.
constexpr double borderScale = 1.15;
constexpr double ring1RootwardMm = 3.0;
constexpr double ring1OutwardMm = 1.0;
constexpr double ring2RootwardMm = 6.0;
constexpr double ring2OutwardMm = 1.5;
// The base lies this far rootward of the highest (upper) or lowest (lower) margin point, more
// than the largest print base height, and this far outside the margin points.
constexpr double baseRootwardMm = 10.0;
constexpr double baseOutwardMm = 2.0;
constexpr double capDistalExtraMm = 3.0;
// Incisal and cusp levels from the occlusal plane (mm): overbite of 2 mm at the incisors.
constexpr double incisalLevelMm = 1.0;
constexpr double upperLateralLevelMm = 0.6;
constexpr double cuspLevelMm = 0.4;
// The upper first molars are lowered until their palatal cusps reach this far into the lower
// crowns, so that occlusal contact analysis finds something on an untreated case.
constexpr double molarContactDepthMm = 0.2;
constexpr double largestMolarDropMm = 2.0;
constexpr int molarDropBisectionSteps = 30;
// Opposing crowns farther apart (centre to centre, horizontally) than this cannot touch.
constexpr double opposingReachMm = 15.0;
constexpr int contactMolarDigit = 6;

std::string numberText(double value)
{
  return QString::number(value, 'f', 6).toStdString();
}

std::string pointText(const osg::Vec3d& p)
{
  return numberText(p.x()) + "/" + numberText(p.y()) + "/" + numberText(p.z());
}

double tipLevel(bool upper, int digit)
{
  double level = digit <= 3 ? incisalLevelMm : cuspLevelMm;
  if (upper && digit == 2)
    level = upperLateralLevelMm;
  return upper ? -level : level;
}

struct ToothDraft
{
  std::string code;
  bool upper = true;
  double sideSign = 1.0;
  CrownDimensions dimensions;
  std::optional<CrownShape> shape;
  osg::Matrixd placed;
  osg::Vec3d occlusal;
  osg::Vec3d outward;
  osg::Vec3d distal;
  osg::Vec3d idealFront;
  osg::Vec3d idealBack;
  osg::Vec3d storedFront;
  osg::Vec3d storedBack;
  osg::ref_ptr<osg::MatrixTransform> node;
  osg::ref_ptr<osg::Group> borderGroup;
  std::vector<std::string> descriptions;
};

osg::ref_ptr<osg::Group> makeBorderGroup(const std::string& code,
                                         const std::vector<osg::Vec3d>& loop)
{
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  // The loop runs facial -> next -> lingual -> previous; the arcs in that order are "first",
  // "fouth", "third", "second", each starting one sample after the previous one ends.
  const std::array<int, 4> arcStart = { 0, 3 * arcSamples, 2 * arcSamples, arcSamples };
  for (std::size_t a = 0; a < borderArrayNames.size(); ++a) {
    osg::ref_ptr<osg::Vec3dArray> points = new osg::Vec3dArray;
    for (int k = 0; k < arcSamples; ++k)
      points->push_back(loop[static_cast<std::size_t>(arcStart[a] + k)]);
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setName(borderArrayNames[a]);
    geometry->setVertexArray(points);
    geode->addDrawable(geometry);
  }
  osg::ref_ptr<osg::Group> group = new osg::Group;
  group->setName(borderGroupPrefix + code);
  group->addChild(geode);
  return group;
}

// One tooth at its place on the arch, moved by its malocclusion and `dropMm` along its own
// occlusal direction; descriptions 11-17 are left for addGumControlPoints.
ToothDraft draftTooth(bool upper, char side, int digit, const ArchSlot& slot,
                      const std::map<std::string, MalocclusionMove>& moves, double dropMm,
                      ToothPerturbation& perturbation)
{
  ToothDraft draft;
  draft.code = std::string(1, upper ? 'U' : 'L') + side + std::to_string(digit);
  draft.upper = upper;
  draft.sideSign = side == 'R' ? 1.0 : -1.0;
  draft.dimensions = *crownDimensions(upper, digit);
  draft.shape.emplace(draft.dimensions, upper);
  const CrownShape& shape = *draft.shape;

  // Tooth frame: X along the arch towards the UR/LR end, Y up, Z = X x Y outwards. The crown's
  // own y' axis points to the occlusal plane, down for upper teeth.
  const osg::Vec3d up(0.0, 1.0, 0.0);
  const osg::Vec3d centre(draft.sideSign * slot.centre.x(), 0.0, slot.centre.z());
  const osg::Vec3d x(slot.tangent.x(), 0.0, draft.sideSign * slot.tangent.z());
  const osg::Vec3d z = x ^ up;
  const osg::Vec3d occlusal = upper ? -up : up;
  const double cervicalY =
    tipLevel(upper, digit) + occlusal.y() * (dropMm - draft.dimensions.height);
  const osg::Matrixd ideal(x.x(), x.y(), x.z(), 0.0, occlusal.x(), occlusal.y(), occlusal.z(), 0.0,
                           z.x(), z.y(), z.z(), 0.0, centre.x(), cervicalY, centre.z(), 1.0);
  draft.occlusal = occlusal;
  draft.outward = z;
  draft.distal = x * draft.sideSign;

  const auto move = moves.find(draft.code);
  if (move != moves.end()) {
    const MalocclusionMove& m = move->second;
    perturbation.centre = osg::Vec3d(0.0, draft.dimensions.height / 2.0, 0.0) * ideal;
    perturbation.rotation = osg::Quat(osg::DegreesToRadians(m.rotationDeg), up);
    perturbation.translation = -draft.distal * m.mesialMm + z * m.outwardMm;
  }
  draft.placed = ideal * perturbation.matrix();
  const osg::Matrixd& placed = draft.placed;

  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(buildCrownMesh(shape, placed));
  draft.node = new osg::MatrixTransform;
  draft.node->setName(toothNamePrefix + draft.code);
  draft.node->setNodeMask(1);
  draft.node->addChild(geode);

  // The neighbour later in border order lies at +X for upper teeth and at -X for lower ones.
  const std::vector<osg::Vec3d> local =
    sampleMarginLoop(shape, marginLoopSamples, upper ? 1.0 : -1.0);
  std::vector<osg::Vec3d> loop;
  for (const osg::Vec3d& p : local)
    loop.push_back(p * placed);
  draft.borderGroup = makeBorderGroup(draft.code, loop);
  draft.idealFront = local.front() * ideal;
  draft.idealBack = local[2 * arcSamples] * ideal;
  draft.storedFront = loop.front();
  draft.storedBack = loop[2 * arcSamples];

  const double contact = shape.contactHeight();
  const double halfWidth = shape.halfWidth(contact);
  const osg::Vec3d cervix = osg::Vec3d(0.0, 0.0, 0.0) * placed;
  const osg::Vec3d tip = osg::Vec3d(0.0, draft.dimensions.height, 0.0) * placed;
  std::vector<std::string>& d = draft.descriptions;
  d.resize(descriptionCount);
  d[0] = pointText(osg::Vec3d(-halfWidth, contact, 0.0) * placed);
  d[1] = pointText(osg::Vec3d(halfWidth, contact, 0.0) * placed);
  // The long axis from its upper to its lower end, so that Y of the frame points up.
  d[2] = pointText(upper ? cervix : tip);
  d[3] = pointText(upper ? tip : cervix);
  d[4] = pointText(tip);
  d[5] = pointText(cervix);
  d[6] = pointText(draft.storedBack);
  d[7] = pointText(draft.storedFront);
  d[8] = pointText(geode->getBound().center());
  d[9] = numberText(draft.dimensions.mesiodistal);
  d[10] = numberText(draft.dimensions.mesiodistal);
  d[18] = numberText(borderScale);
  return draft;
}

// How far (mm) the tooth must move along its occlusal direction for its crown to reach
// `depthMm` into the opposing crowns; 0 when it already reaches that deep.
double occlusalContactDrop(const ToothDraft& tooth, const std::vector<ToothDraft>& opposing,
                           double depthMm)
{
  const osg::Geometry* mesh = tooth.node->getChild(0)->asGeode()->getDrawable(0)->asGeometry();
  const auto& vertices = *static_cast<const osg::Vec3Array*>(mesh->getVertexArray());
  const osg::Vec3d centre = tooth.node->getChild(0)->getBound().center();
  std::vector<std::pair<const CrownShape*, osg::Matrixd>> near;
  for (const ToothDraft& other : opposing) {
    osg::Vec3d apart = other.node->getChild(0)->getBound().center() - centre;
    apart.y() = 0.0;
    if (apart.length() < opposingReachMm)
      near.emplace_back(&*other.shape, osg::Matrixd::inverse(other.placed));
  }
  const auto deepest = [&](double drop) {
    double depth = 0.0;
    for (const osg::Vec3& v : vertices)
      for (const auto& [shape, toLocal] : near)
        depth = std::max(
          depth, shape->penetrationDepth((osg::Vec3d(v) + tooth.occlusal * drop) * toLocal));
    return depth;
  };
  if (deepest(0.0) >= depthMm)
    return 0.0;
  double shallow = 0.0, deep = largestMolarDropMm;
  for (int i = 0; i < molarDropBisectionSteps; ++i) {
    const double drop = (shallow + deep) / 2.0;
    (deepest(drop) < depthMm ? shallow : deep) = drop;
  }
  return (shallow + deep) / 2.0;
}

// Ring and base points come from the ideal margins, so the base curves stay smooth under the
// malocclusion; the base height from the stored (displaced) margins.
void addGumControlPoints(std::vector<ToothDraft>& jaw)
{
  if (jaw.empty())
    return;
  const bool upper = jaw.front().upper;
  double extreme = upper ? -1e9 : 1e9;
  for (const ToothDraft& t : jaw)
    for (const double y : { t.storedFront.y(), t.storedBack.y() })
      extreme = upper ? std::max(extreme, y) : std::min(extreme, y);
  const double baseY = upper ? extreme + baseRootwardMm : extreme - baseRootwardMm;
  const osg::Vec3d rootward(0.0, upper ? 1.0 : -1.0, 0.0);
  for (ToothDraft& t : jaw) {
    const osg::Vec3d& out = t.outward;
    std::vector<std::string>& d = t.descriptions;
    osg::Vec3d baseBack = t.idealBack - out * baseOutwardMm;
    osg::Vec3d baseFront = t.idealFront + out * baseOutwardMm;
    baseBack.y() = baseY;
    baseFront.y() = baseY;
    const osg::Vec3d cap =
      (baseBack + baseFront) / 2.0 + t.distal * (t.dimensions.mesiodistal / 2.0 + capDistalExtraMm);
    d[11] = pointText(t.idealBack + rootward * ring2RootwardMm - out * ring2OutwardMm);
    d[12] = pointText(t.idealFront + rootward * ring2RootwardMm + out * ring2OutwardMm);
    d[13] = pointText(baseBack);
    d[14] = pointText(baseFront);
    d[15] = pointText(cap);
    d[16] = pointText(t.idealBack + rootward * ring1RootwardMm - out * ring1OutwardMm);
    d[17] = pointText(t.idealFront + rootward * ring1RootwardMm + out * ring1OutwardMm);
  }
}

} // namespace

Dentition buildDentition(const DentitionOptions& options)
{
  const int perQuadrant = std::clamp(options.teethPerQuadrant, 1, maxTeethPerQuadrant);
  const std::map<std::string, MalocclusionMove> moves =
    options.malocclusion ? malocclusionMoves(options.seed)
                         : std::map<std::string, MalocclusionMove>{};
  const auto present = [&](const std::string& code) {
    return std::find(options.missingTeeth.begin(), options.missingTeeth.end(), code) ==
           options.missingTeeth.end();
  };

  Dentition result;
  std::map<std::string, ToothDraft> drafts;
  std::vector<ToothDraft> lowerJaw;
  // The lower jaw comes first: the upper first molars are fitted to it.
  for (const bool upper : { false, true }) {
    const std::vector<ArchSlot> slots = archSlots(upper);
    std::vector<ToothDraft> jaw;
    for (const char side : { 'L', 'R' })
      for (int digit = 1; digit <= perQuadrant; ++digit) {
        const std::string code = std::string(1, upper ? 'U' : 'L') + side + std::to_string(digit);
        if (!present(code))
          continue;
        ToothPerturbation perturbation;
        ToothDraft draft =
          draftTooth(upper, side, digit, slots[digit - 1], moves, 0.0, perturbation);
        if (upper && digit == contactMolarDigit) {
          const double drop = occlusalContactDrop(draft, lowerJaw, molarContactDepthMm);
          if (drop > 0.0) {
            perturbation = ToothPerturbation();
            draft = draftTooth(upper, side, digit, slots[digit - 1], moves, drop, perturbation);
          }
        }
        jaw.push_back(draft);
        result.perturbations[code] = perturbation;
      }
    addGumControlPoints(jaw);
    for (ToothDraft& t : jaw) {
      for (const std::string& text : t.descriptions)
        t.node->addDescription(text);
      drafts[t.code] = t;
    }
    if (!upper)
      lowerJaw = jaw;
  }

  // Quadrants as (code prefix, digits running towards the midline first or away from it).
  const auto collect = [&](const std::vector<std::pair<std::string, bool>>& quadrants,
                           const auto& take) {
    for (const auto& [quadrant, descending] : quadrants)
      for (int i = 0; i < perQuadrant; ++i) {
        const int digit = descending ? perQuadrant - i : i + 1;
        const auto found = drafts.find(quadrant + std::to_string(digit));
        if (found != drafts.end())
          take(found->second);
      }
  };
  collect({ { "UL", true }, { "UR", false }, { "LL", true }, { "LR", false } },
          [&](const ToothDraft& t) { result.teeth.push_back(t.node); });
  collect({ { "UL", true }, { "UR", false }, { "LR", true }, { "LL", false } },
          [&](const ToothDraft& t) { result.borderGroups.push_back(t.borderGroup); });
  return result;
}

} // namespace dentition
