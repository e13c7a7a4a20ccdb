// The overlays of the design model (arch curves, tooth numbers, stripping labels), the jaw
// display and the comparison copies of the untreated teeth.
#include "design/OSGDesignModel.h"

#include "design/clearVertexColours.h"

#include "geometry/gum/createArchCurveNode.h"
#include "geometry/gum/createStrippingLabels.h"
#include "geometry/gum/createToothNumberLabels.h"
#include "geometry/materials.h"
#include "geometry/toothNameLayout.h"

#include <osg/CopyOp>

namespace {

constexpr unsigned int shownMask = 1;
constexpr unsigned int hiddenMask = 0;
// Light blue, a little translucent: the untreated teeth behind the design.
constexpr double comparisonRed = 177.0 / 255.0;
constexpr double comparisonGreen = 218.0 / 255.0;
constexpr double comparisonBlue = 241.0 / 255.0;
constexpr double comparisonAlpha = 0.8;

// Drops the children but keeps the group itself, so the same group can be filled again. An empty
// group is also how the show and hide methods recognise that an overlay is off.
void emptyGroup(osg::Group& group)
{
  group.removeChildren(0, group.getNumChildren());
}

} // namespace

// Relies on child 0 being the upper jaw and child 1 the lower, so whoever fills a group must add
// them in that order. A group with fewer than two children, such as an overlay that is off, is
// left alone; it gets its masks when it is next shown. A mode outside the three cases keeps the
// current masks.
void OSGDesignModel::applyDisplayMode(osg::Group* group) const
{
  if (group->getNumChildren() < 2)
    return;
  switch (m_displayMode) {
    case LowerJawOnly:
      group->getChild(0)->setNodeMask(hiddenMask);
      group->getChild(1)->setNodeMask(shownMask);
      break;
    case UpperJawOnly:
      group->getChild(0)->setNodeMask(shownMask);
      group->getChild(1)->setNodeMask(hiddenMask);
      break;
    case BothJaws:
      group->getChild(0)->setNodeMask(shownMask);
      group->getChild(1)->setNodeMask(shownMask);
      break;
    default:
      break;
  }
}

void OSGDesignModel::showArchCurve()
{
  if (m_archCurveGroup->getNumChildren() > 0)
    return;
  // Upper before lower, as applyDisplayMode expects. Refitting writes new samples into the
  // existing curve arrays and does not replace them.
  m_archCurveGroup->addChild(geometry::createArchCurveNode(*m_upper.archCurve));
  m_archCurveGroup->addChild(geometry::createArchCurveNode(*m_lower.archCurve));
  // This overlay hangs under the specular effect, not directly under the model like the numbers
  // and stripping labels, so hideArchCurve must detach it from the same parent.
  m_specularEffect->addChild(m_archCurveGroup);
  applyDisplayMode(m_archCurveGroup.get());
}

void OSGDesignModel::hideArchCurve()
{
  if (m_archCurveGroup->getNumChildren() == 0)
    return;
  // Emptying matters as much as detaching: with children left in the group, the next showArchCurve
  // would return at its first check.
  emptyGroup(*m_archCurveGroup);
  m_specularEffect->removeChild(m_archCurveGroup);
}

void OSGDesignModel::showToothNumbers()
{
  if (m_toothNumberGroup->getNumChildren() > 0)
    return;
  m_toothNumberGroup->addChild(geometry::createToothNumberLabels(m_teeth, true));
  m_toothNumberGroup->addChild(geometry::createToothNumberLabels(m_teeth, false));
  addChild(m_toothNumberGroup);
  applyDisplayMode(m_toothNumberGroup.get());
}

void OSGDesignModel::hideToothNumbers()
{
  if (m_toothNumberGroup->getNumChildren() == 0)
    return;
  removeChild(m_toothNumberGroup);
  emptyGroup(*m_toothNumberGroup);
}

void OSGDesignModel::showStripping()
{
  if (m_strippingGroup->getNumChildren() > 0)
    return;
  for (JawDesign* jaw : { &m_upper, &m_lower }) {
    // Cleared before the list is handed over, so entries from an earlier display cannot mix with
    // the new ones.
    jaw->strippingLabels.clear();
    m_strippingGroup->addChild(geometry::createStrippingLabels(
      jaw->strippingValues, jaw->archPoints.get(), jaw->strippingLabels));
  }
  addChild(m_strippingGroup);
  applyDisplayMode(m_strippingGroup.get());
}

void OSGDesignModel::hideStripping()
{
  if (m_strippingGroup->getNumChildren() == 0)
    return;
  removeChild(m_strippingGroup);
  emptyGroup(*m_strippingGroup);
  // The label nodes have just left the group, so the jaws must not go on listing them as
  // displayed.
  m_upper.strippingLabels.clear();
  m_lower.strippingLabels.clear();
}

// Stores the mode before anything else, because the gum update and applyDisplayMode read it from
// the member, and overlays switched on later use it too. Teeth are matched by name: with
// LowerJawOnly, a name containing "UR" is hidden, while a name with none of the four quadrant
// codes stays visible in every mode.
void OSGDesignModel::showJaws(DisPlayMode mode)
{
  m_displayMode = mode;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_teeth) {
    const QString name = QString::fromStdString(tooth->getName());
    bool hidden = false;
    if (mode == LowerJawOnly)
      hidden = name.contains(QLatin1String("UL")) || name.contains(QLatin1String("UR"));
    else if (mode == UpperJawOnly)
      hidden = name.contains(QLatin1String("LL")) || name.contains(QLatin1String("LR"));
    tooth->setNodeMask(hidden ? hiddenMask : shownMask);
  }
  if (m_realTimeGum)
    showGumsByDisplayMode();
  for (osg::Group* group : { m_archCurveGroup.get(), m_standardCurveGroup.get(),
                             m_strippingGroup.get(), m_toothNumberGroup.get() })
    applyDisplayMode(group);
}

void OSGDesignModel::showBothJaws()
{
  showJaws(BothJaws);
}

void OSGDesignModel::showLowerJawOnly()
{
  showJaws(LowerJawOnly);
}

void OSGDesignModel::showUpperJawOnly()
{
  showJaws(UpperJawOnly);
}

// Builds a detached group from copies of one jaw's teeth; the caller holds the reference and
// decides where to attach it. The model's own teeth are not changed.
osg::ref_ptr<osg::Group> OSGDesignModel::createComparisonModel(bool upper) const
{
  osg::ref_ptr<osg::Group> group = new osg::Group;
  const QChar jaw = upper ? QLatin1Char('U') : QLatin1Char('L');
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_teeth) {
    const QString name = QString::fromStdString(tooth->getName());
    if (name.size() <= geometry::toothJawIndex || name.at(geometry::toothJawIndex) != jaw)
      continue;
    // The copy must be deep, since the steps below strip materials and vertex colours, which a
    // shallow copy would share with the displayed teeth.
    osg::ref_ptr<osg::MatrixTransform> copy =
      static_cast<osg::MatrixTransform*>(tooth->clone(osg::CopyOp::DEEP_COPY_ALL));
    // The new name has no capital U or L, so jawOfName finds no jaw for a copy and it cannot be
    // taken for a design tooth.
    copy->setName("shadow");
    // Dropping the tooth's matrix leaves the mesh at its own coordinates, without the movement
    // applied in the design.
    copy->setMatrix(osg::Matrixd::identity());
    // The clone inherits the node mask, which is 0 if showJaws has hidden the original.
    copy->setNodeMask(shownMask);
    // Keeps the mesh alone: of four children, the three from position 1 on are removed,
    // attachments included.
    if (copy->getNumChildren() > 1)
      copy->removeChildren(1, copy->getNumChildren() - 1);
    if (copy->getNumChildren() > 0) {
      osg::Node* mesh = copy->getChild(0);
      if (mesh->getStateSet())
        mesh->getStateSet()->removeAttribute(osg::StateAttribute::MATERIAL);
      // Contact colours of a running analysis would hide the group's colour.
      design::clearVertexColours(mesh);
    }
    group->addChild(copy);
  }
  // Set once on the group; the copies inherit it because their meshes no longer carry a material
  // of their own.
  geometry::setTranslucentMaterial(group->getOrCreateStateSet(), comparisonRed, comparisonGreen,
                                   comparisonBlue, comparisonAlpha);
  return group;
}
