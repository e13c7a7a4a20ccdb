/*
 * Assembles one mesh per jaw, first the workshop's gum moved to the model height, then the teeth
 * in their current poses, and turns each mesh into a geode. The print bases and the later
 * placement of the gums come from the same jaw distances, so the two have to be changed together.
 */
#include "output/print/previewModels.h"

#include "output/print/PrintWorkshop.h"
#include "output/print/printModels.h"

#include "design/OSGDesignModel.h"
#include "geometry/cgal/polyMeshToGeode.h"

#include <osg/Geode>

namespace output {

osg::ref_ptr<osg::Group> buildPreview(const OSGDesignModel& design, double modelHeight,
                                      double fixHeight, const std::function<void()>& afterStep)
{
  const std::vector<BorderPointSet*> upperSets = design.upperJaw().borderSetList();
  const std::vector<BorderPointSet*> lowerSets = design.lowerJaw().borderSetList();
  const double upperDistance = jawBaseDistance(upperSets, true);
  const double lowerDistance = jawBaseDistance(lowerSets, false);
  PrintWorkshop workshop(design, upperDistance - modelHeight, modelHeight - lowerDistance,
                         fixHeight);
  const MatrixTransformList& teeth = design.teeth();
  std::vector<osg::Matrixd> poses;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth)
    poses.push_back(tooth->getMatrix());

  PolyMesh jaws[2];
  for (bool upper : { true, false }) {
    if (osg::Group* gum = workshop.buildGum(upper, poses)) {
      const double distance = upper ? upperDistance : lowerDistance;
      // The opposite of the print base given to the workshop: with a model height of 20 and a
      // distance of 12, the upper gum is built at -8 and moved by 8, the lower at 8 and moved by
      // -8.
      const osg::Matrixd placement =
        osg::Matrixd::translate(0.0, upper ? modelHeight - distance : distance - modelHeight, 0.0);
      appendMesh(jaws[upper ? 0 : 1], buildGumBaseMesh(gum, placement, false));
    }
    if (afterStep)
      afterStep();
  }
  // Shown means a mask of exactly 1, so a child with OSG's default mask of all bits is left out.
  const ChildShown visible = [](const osg::Node& child) { return child.getNodeMask() == 1u; };
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : teeth) {
    appendPosedTooth(jaws[isLowerToothName(tooth->getName()) ? 1 : 0], *tooth, tooth->getMatrix(),
                     visible, osg::Matrixd::identity());
    if (afterStep)
      afterStep();
  }

  osg::ref_ptr<osg::Group> preview = new osg::Group;
  const double basePlanes[2] = { jawHeight(upperSets, true) + modelHeight,
                                 jawHeight(lowerSets, false) - modelHeight };
  // Both geodes are added even when a jaw's mesh is empty, which keeps the upper jaw at child 0.
  for (int jaw : { 0, 1 }) {
    osg::ref_ptr<osg::Geode> model = geometry::polyMeshToGeode(jaws[jaw], osg::Matrixd::identity());
    optimizeMesh(model.get());
    model->setDescriptions({ std::to_string(basePlanes[jaw]) });
    preview->addChild(model.get());
  }
  return preview;
}

} // namespace output
