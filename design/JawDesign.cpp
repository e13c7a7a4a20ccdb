/*
 * Creates, empties and lists the data of one jaw; clear keeps the same group and arrays, so other
 * holders of them see them emptied.
 */
#include "design/JawDesign.h"

JawDesign::JawDesign()
  : surface(new osg::Group)
  , archPoints(new osg::Vec3dArray)
  , projectedPoints(new osg::Vec3dArray)
  , projectedCurve(new osg::Vec3Array)
  , archCurve(new osg::Vec3Array)
{}

// Members go in reverse order of declaration, so gumUpdater is destroyed before the borderSets it
// borrows.
JawDesign::~JawDesign() = default;

void JawDesign::clear()
{
  surface->removeChildren(0, surface->getNumChildren());
  archPoints->clear();
  projectedPoints->clear();
  projectedCurve->clear();
  archCurve->clear();
  // The updater borrows the border sets: it goes first.
  gumUpdater.reset();
  strippingValues.clear();
  referenceOverlaps.clear();
  pairDetectors.clear();
  strippingLabels.clear();
  controlBoxes.clear();
  borderSets.clear();
  jawFrame.makeIdentity();
  referenceHeight = 0.0;
}

std::vector<BorderPointSet*> JawDesign::borderSetList() const
{
  std::vector<BorderPointSet*> list;
  // These pointers hold only until borderSets is cleared.
  for (const std::unique_ptr<BorderPointSet>& set : borderSets)
    list.push_back(set.get());
  return list;
}
