/*
 * Builds print input from a case file and offers helpers for finding a tooth and putting a label
 * on it. Loading decodes the file, lets the caller alter the scene, builds the design model from
 * it, and only then derives the stages, because the working stage operates on the model's teeth.
 * Labels are found by casting rays at a tooth and become its children, so they move with it.
 */
#include "printFixture.h"

#include "output/print/printModels.h"
// After the mesh library's headers, whose names the kernel's would shadow.
#include "output/print/SurfaceText.h"

#include "app/CaseFile.h"
#include "design/WorkingStage.h"
#include "design/readCaseScene.h"
#include "stages/stageKey.h"

#include <osgUtil/LineSegmentIntersector>

PrintCase loadPrintCase(const QString& path, const QVector<double>& stepCounts,
                        const SceneEdit& edit)
{
  PrintCase loaded;
  const CaseFile::DecodeResult read = CaseFile::readFile(path);
  if (!read.ok())
    return loaded;
  // The model is handed this flag's address, so it has to outlive the call; all loaded cases share
  // it.
  static bool modified = false;
  loaded.model = new OSGDesignModel(nullptr, &modified);
  const osg::ref_ptr<osg::Node> scene = design::readCaseScene(read.record.sceneData);
  if (edit && scene && scene->asGroup())
    edit(*scene->asGroup());
  if (!loaded.model->loadDesign(scene.get(), false, nullptr))
    return {};
  loaded.stages.stepCounts = stepCounts;
  // Local copies, which the working stage reaches through pointers; the decoded record keeps its
  // own.
  StageMatrices matrices = read.record.stageMatrices;
  StageAttachments attachments = read.record.stageAttachments;
  const QStringList keys = stages::stageKeysInOrder(matrices.keys());
  if (keys.isEmpty()) {
    loaded.stages.matrices << StageMatrixMap();
    loaded.stages.attachments << StageAttachmentMap();
    return loaded;
  }
  WorkingStage working(&matrices, &attachments, &loaded.model->teeth());
  working.commitEmptyStage(keys.last(), false);
  working.captureCurrentStage();
  // The keys are listed again because the working stage has had access to the maps since the first
  // listing. The result holds one entry per key plus the working copy.
  for (const QString& key : stages::stageKeysInOrder(matrices.keys())) {
    loaded.stages.matrices << matrices.value(key);
    loaded.stages.attachments << attachments.value(key);
  }
  loaded.stages.matrices << working.workingMatrices;
  loaded.stages.attachments << working.workingAttachments;
  return loaded;
}

osg::ref_ptr<SurfaceText> placeLabel(osg::MatrixTransform* tooth)
{
  if (!tooth)
    return nullptr;
  const osg::Vec3d centre = tooth->getBound().center();
  // Above, below, then either side along X; a direction without a hit, or where the label cannot
  // be built, passes to the next.
  for (const osg::Vec3d& direction :
       { osg::Vec3d(0, 0, 1), osg::Vec3d(0, 0, -1), osg::Vec3d(1, 0, 0), osg::Vec3d(-1, 0, 0) }) {
    // Starts 50 units out and runs inwards, so the first intersection is on the outer surface.
    osg::ref_ptr<osgUtil::LineSegmentIntersector> ray =
      new osgUtil::LineSegmentIntersector(centre + direction * 50.0, centre);
    osgUtil::IntersectionVisitor visitor(ray.get());
    tooth->accept(visitor);
    if (!ray->containsIntersections())
      continue;
    const osg::Vec3d hit = ray->getFirstIntersection().getWorldIntersectPoint();
    // Turns the label's Z axis outwards along the ray; the translation is set afterwards so that
    // the rotation does not move the hit point.
    osg::Matrixd placement = osg::Matrixd::rotate(osg::Vec3d(0, 0, 1), direction);
    placement.setTrans(hit);
    osg::ref_ptr<SurfaceText> label = new SurfaceText;
    if (!label->buildLabel(tooth, placement, 3.0, 3.0, 0.5))
      continue;
    // The placement is in world space but the label hangs under the tooth, whose matrix is applied
    // again when drawn; the inverse cancels it.
    label->setMatrix(placement * osg::Matrixd::inverse(tooth->getMatrix()));
    label->setName(tooth->getName() + "_label");
    label->setNodeMask(1u);
    tooth->addChild(label.get());
    return label;
  }
  return nullptr;
}

osg::MatrixTransform* firstTooth(const OSGDesignModel& model, bool lower)
{
  // Teeth are tried in the model's own order, so the first match decides.
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : model.teeth())
    if (output::isLowerToothName(tooth->getName()) == lower &&
        tooth->getName().find("1") != std::string::npos)
      return tooth.get();
  return nullptr;
}
