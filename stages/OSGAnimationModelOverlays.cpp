// Overlays and jaw display of the stage animation.
#include "stages/OSGAnimationModel.h"

#include "design/OcclusionContactDetector.h"
#include "geometry/gum/createArchCurveNode.h"
#include "geometry/gum/createStrippingLabels.h"
#include "geometry/gum/createToothNumberLabels.h"
#include "geometry/occt/makeBSplineCurve.h"
#include "geometry/occt/runGuarded.h"
#include "geometry/occt/sampleCurve.h"

#include <Geom_BSplineCurve.hxx>

#include <osgText/Text>

#include <QStringList>

namespace {

constexpr unsigned int shownMask = 1;
constexpr unsigned int hiddenMask = 0;
// Positions in the description list that loadAnimation copies from the design model.
constexpr unsigned int upperStrippingDescription = 9;
constexpr unsigned int lowerStrippingDescription = 10;

// The arch curve through the points; an empty group when they give none (fewer than three
// teeth, or points the kernel cannot interpolate).
osg::ref_ptr<osg::Group> archCurve(const osg::Vec3dArray* points)
{
  osg::ref_ptr<osg::Group> node;
  // If the kernel throws, node stays null and the empty group below takes its place. The caller
  // thus still gets a child for this jaw, which applyDisplayMode counts on.
  geometry::runGuarded(QStringLiteral("Arch curve"), [&] {
    const auto curve = geometry::makeBSplineCurve(points);
    osg::ref_ptr<osg::Vec3Array> samples = curve ? geometry::sampleCurve(curve, 0) : nullptr;
    if (samples)
      node = geometry::createArchCurveNode(*samples);
  });
  return node ? node : osg::ref_ptr<osg::Group>(new osg::Group);
}

// The stored stripping values of a jaw matched from the far end: the i-th stored value is taken
// off the value of the pair i places before the last, and nothing goes below 0.
std::vector<double> lessStoredStripping(std::vector<double> values, const std::string& stored)
{
  const QStringList numbers = QString::fromStdString(stored).split(QLatin1Char('/'));
  const std::size_t n = values.size();
  // Values 0.3, 0.2, 0.1 with "0.1/0.5" stored: the last drops to 0, the middle one would be -0.3
  // and is held at 0, and the first has no stored partner and stays 0.3.
  for (std::size_t i = 0; i < n; ++i) {
    const double storedValue =
      i < static_cast<std::size_t>(numbers.size()) ? numbers.at(int(i)).toDouble() : 0.0;
    double& value = values[n - 1 - i];
    value = std::max(0.0, value - storedValue);
  }
  return values;
}

// Measures each tooth against the next child, so the children must stand in arch order; n teeth
// give n - 1 values.
std::vector<double> overlaps(osg::Group* jaw)
{
  std::vector<double> values;
  // Adding to i, rather than subtracting from the unsigned count, keeps an empty jaw from wrapping
  // around.
  for (unsigned int i = 0; i + 1 < jaw->getNumChildren(); ++i) {
    OcclusionContactDetector pair(jaw->getChild(i), jaw->getChild(i + 1));
    pair.requery();
    values.push_back(pair.penetrationDepth());
  }
  return values;
}

} // namespace

osg::ref_ptr<osg::Vec3dArray> OSGAnimationModel::toothCentres(osg::Group* jaw) const
{
  osg::ref_ptr<osg::Vec3dArray> centres = new osg::Vec3dArray;
  for (unsigned int i = 0; i < jaw->getNumChildren(); ++i) {
    auto* tooth = dynamic_cast<osg::MatrixTransform*>(jaw->getChild(i));
    if (!tooth || tooth->getNumChildren() == 0)
      continue;
    // Uses the tooth surface alone, so attachments do not shift the centre. The bound is in the
    // copy's own coordinates and the matrix carries it to the current pose.
    const osg::Vec3d centre = tooth->getChild(0)->getBound().center() * tooth->getMatrix();
    // The detour through Vec3f rounds the centre to single precision.
    centres->push_back(osg::Vec3d(osg::Vec3f(centre)));
  }
  return centres;
}

// The group must be filled before this call, because the display mode is applied to its two
// children.
void OSGAnimationModel::attachOverlay(osg::Group* group)
{
  addChild(group);
  applyDisplayMode();
  requestRedraw();
}

void OSGAnimationModel::showCurve()
{
  // A filled group means the overlay is on. It is a snapshot: after the teeth move, it has to be
  // cleared and shown again to follow them.
  if (m_curveGroup->getNumChildren() > 0)
    return;
  // The upper jaw goes in first and the lower second, in all three overlays; applyDisplayMode
  // tells the jaws apart by this order.
  m_curveGroup->addChild(archCurve(toothCentres(m_upperAnimation.get())).get());
  m_curveGroup->addChild(archCurve(toothCentres(m_lowerAnimation.get())).get());
  attachOverlay(m_curveGroup.get());
}

void OSGAnimationModel::showNumber()
{
  if (m_numberGroup->getNumChildren() > 0)
    return;
  MatrixTransformList teeth(m_animatedTeeth.begin(), m_animatedTeeth.end());
  m_numberGroup->addChild(geometry::createToothNumberLabels(teeth, true).get());
  m_numberGroup->addChild(geometry::createToothNumberLabels(teeth, false).get());
  attachOverlay(m_numberGroup.get());
}

void OSGAnimationModel::showStripping()
{
  if (m_strippingGroup->getNumChildren() > 0)
    return;
  const osg::Node::DescriptionList& descriptions = getDescriptions();
  // A case whose description list is too short simply has nothing subtracted.
  auto stored = [&descriptions](unsigned int index) {
    return index < descriptions.size() ? descriptions[index] : std::string();
  };
  const std::pair<osg::Group*, unsigned int> jaws[] = {
    { m_upperAnimation.get(), upperStrippingDescription },
    { m_lowerAnimation.get(), lowerStrippingDescription },
  };
  for (const auto& [jaw, description] : jaws) {
    std::vector<osg::ref_ptr<osgText::Text>> labels;
    // Overlaps come from the teeth as currently posed, less what is stored for that jaw.
    const std::vector<double> values = lessStoredStripping(overlaps(jaw), stored(description));
    m_strippingGroup->addChild(
      geometry::createStrippingLabels(values, toothCentres(jaw).get(), labels).get());
  }
  attachOverlay(m_strippingGroup.get());
}

void OSGAnimationModel::clearCurve()
{
  if (m_curveGroup->getNumChildren() == 0)
    return;
  removeChild(m_curveGroup.get());
  // Emptying the group, not just detaching it, is what lets showCurve build it again.
  m_curveGroup->removeChildren(0, m_curveGroup->getNumChildren());
  requestRedraw();
}

void OSGAnimationModel::clearNumber()
{
  if (m_numberGroup->getNumChildren() == 0)
    return;
  removeChild(m_numberGroup.get());
  m_numberGroup->removeChildren(0, m_numberGroup->getNumChildren());
  requestRedraw();
}

void OSGAnimationModel::clearStripping()
{
  if (m_strippingGroup->getNumChildren() == 0)
    return;
  removeChild(m_strippingGroup.get());
  m_strippingGroup->removeChildren(0, m_strippingGroup->getNumChildren());
  requestRedraw();
}

void OSGAnimationModel::setDisplayMode(DisPlayMode mode)
{
  m_displayMode = mode;
  applyDisplayMode();
  requestRedraw();
}

void OSGAnimationModel::applyDisplayMode()
{
  const unsigned int upper = m_displayMode == LowerJawOnly ? hiddenMask : shownMask;
  const unsigned int lower = m_displayMode == UpperJawOnly ? hiddenMask : shownMask;
  m_upperAnimation->setNodeMask(upper);
  m_lowerAnimation->setNodeMask(lower);
  // With the gum switched off its masks must stay hidden, whichever jaws are shown.
  if (m_gumMorphOn)
    showGumByDisplayMode();
  for (osg::Group* overlay : { m_curveGroup.get(), m_strippingGroup.get(), m_numberGroup.get() }) {
    // An overlay that is off has no children to mask; attachOverlay calls this again once it is
    // filled.
    if (overlay->getNumChildren() != 2)
      continue;
    overlay->getChild(0)->setNodeMask(upper);
    overlay->getChild(1)->setNodeMask(lower);
  }
}

void OSGAnimationModel::showGumByDisplayMode()
{
  m_upperGum->setNodeMask(m_displayMode == LowerJawOnly ? hiddenMask : shownMask);
  m_lowerGum->setNodeMask(m_displayMode == UpperJawOnly ? hiddenMask : shownMask);
}

void OSGAnimationModel::setGumSurfaceVisible(bool on)
{
  m_gumMorphOn = on;
  if (on) {
    // Goes through the display mode so that switching the gum on does not reveal it for a hidden
    // jaw.
    showGumByDisplayMode();
  } else {
    m_upperGum->setNodeMask(hiddenMask);
    m_lowerGum->setNodeMask(hiddenMask);
  }
  requestRedraw();
}
