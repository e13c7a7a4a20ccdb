#include "output/print/PrintExport.h"

#include "output/print/SurfaceText.h"
#include "output/print/printModels.h"
#include "output/print/printSteps.h"
#include "output/print/stlFile.h"

#include "design/OSGDesignModel.h"
#include "geometry/cgal/meshRepair.h"
#include "geometry/cgal/nodeToPolyMesh.h"
#include "geometry/gum/BorderPointSet.h"
#include "geometry/gum/SurfaceArrayUpdate.h"
#include "stages/storedPose.h"

#include <osg/Matrixf>

#include <Standard_Failure.hxx>

#include <QDebug>

#include <algorithm>
#include <exception>

namespace {

// A stored pose narrowed to single precision, as stages are applied; none when unusable.
bool storedPose(const StageMatrixMap& map, const std::string& tooth, osg::Matrixd& pose)
{
  const QVector<double> values = map.value(QString::fromStdString(tooth));
  if (!stages::isUsablePose(values))
    return false;
  osg::Matrixf narrowed;
  for (int i = 0; i < 16; ++i)
    narrowed.ptr()[i] = float(values.at(i));
  pose = osg::Matrixd(narrowed);
  return true;
}

std::vector<BorderPointSet*> borderSets(OSGDesignModel& design, bool upper)
{
  return (upper ? design.upperJaw() : design.lowerJaw()).borderSetList();
}

SurfaceArrayUpdate* updaterOf(OSGDesignModel& design, bool upper)
{
  return (upper ? design.upperJaw() : design.lowerJaw()).gumUpdater.get();
}

std::string descriptionText(const OSGDesignModel& design, unsigned int index)
{
  return index < design.getDescriptions().size() ? design.getDescriptions()[index] : std::string();
}

} // namespace

PrintExport::PrintExport(OSGDesignModel& design, PrintStages stages, SurfaceText* upperLabel,
                         SurfaceText* lowerLabel, QString outputDir)
  : m_design(design)
  , m_stages(std::move(stages))
  , m_upperLabel(upperLabel)
  , m_lowerLabel(lowerLabel)
  , m_outputDir(std::move(outputDir))
  , m_upperGroup(new osg::Group)
  , m_lowerGroup(new osg::Group)
{}

PrintExport::~PrintExport()
{
  if (m_prepared)
    restoreDesign();
}

void PrintExport::prepare(const PrintRange& range)
{
  for (bool upper : { true, false }) {
    SurfaceArrayUpdate* updater = updaterOf(m_design, upper);
    const std::vector<BorderPointSet*> sets = borderSets(m_design, upper);
    const double distance = output::jawBaseDistance(sets, upper);
    (upper ? m_upperDistance : m_lowerDistance) = distance;
    if (!updater)
      continue;
    updater->setSurfaceGroup(upper ? m_upperGroup.get() : m_lowerGroup.get());
    updater->setUpdateMode(SurfaceArrayUpdate::ModelOutput);
    updater->setPrintBase(upper ? distance - range.modelHeight : range.modelHeight - distance,
                          range.fixHeight);
  }
  m_prepared = true;
  if (m_preparedCount == range.printCount)
    return;
  m_preparedCount = range.printCount;
  m_positions = output::stagePrintPositions(m_stages.stepCounts, range.printCount);
  m_channels.clear();
  const int n = m_stages.count();
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_design.teeth()) {
    const osg::Vec3d centre = tooth->getNumChildren() > 0
                                ? osg::Vec3d(tooth->getChild(0)->getBound().center())
                                : osg::Vec3d();
    RigidPoseChannel channel(centre);
    channel.addKeyframe(0, osg::Matrixd::identity());
    osg::Matrixd pose;
    for (int j = 1; j < n; ++j)
      if (storedPose(m_stages.matrices.at(j - 1), tooth->getName(), pose))
        channel.addKeyframe(m_positions.at(j), pose);
    if (n > 0 && storedPose(m_stages.matrices.at(n - 1), tooth->getName(), pose))
      channel.addKeyframe(range.printCount, pose);
    m_channels.push_back(channel);
  }
}

void PrintExport::restoreDesign()
{
  if (SurfaceArrayUpdate* upper = updaterOf(m_design, true))
    upper->setSurfaceGroup(m_design.upperJaw().surface.get());
  if (SurfaceArrayUpdate* lower = updaterOf(m_design, false))
    lower->setSurfaceGroup(m_design.lowerJaw().surface.get());
  for (bool upper : { true, false })
    for (BorderPointSet* set : borderSets(m_design, upper))
      if (set->toothNode)
        set->transform(set->toothNode->getMatrix());
  m_prepared = false;
}

void PrintExport::poseTeeth(int step, bool upper, bool lower)
{
  const MatrixTransformList& teeth = m_design.teeth();
  m_poses.assign(teeth.size(), osg::Matrixd());
  m_shownAttachments.assign(teeth.size(), QStringList());
  const int stage = step < m_preparedCount ? output::attachmentStageOfStep(m_positions, step) : 0;
  m_useDesignAttachments = stage < 1 || stage > m_stages.count();
  for (std::size_t i = 0; i < teeth.size(); ++i) {
    const QString name = QString::fromStdString(teeth[i]->getName());
    m_poses[i] = m_channels.at(i).sample(step);
    if (!m_useDesignAttachments)
      m_shownAttachments[i] = m_stages.attachments.at(stage - 1).value(name);
    const QString code = name.mid(6, 3);
    for (bool jaw : { true, false }) {
      if (!(jaw ? upper : lower))
        continue;
      for (BorderPointSet* set : borderSets(m_design, jaw))
        if (set->code == code)
          set->transform(m_poses[i]);
    }
  }
}

PolyMesh PrintExport::buildJaw(bool upper, const PrintRange& range)
{
  PolyMesh mesh;
  const osg::Matrixd frame = output::printFrame(upper);
  if (SurfaceArrayUpdate* updater = updaterOf(m_design, upper)) {
    updater->update();
    const double distance = upper ? m_upperDistance : m_lowerDistance;
    const osg::Matrixd placement = osg::Matrixd::translate(
      0.0, upper ? range.modelHeight - distance : distance - range.modelHeight, 0.0);
    output::appendMesh(mesh, output::printableGumBase(
                               upper ? m_upperGroup.get() : m_lowerGroup.get(), placement * frame));
  }
  const MatrixTransformList& teeth = m_design.teeth();
  for (std::size_t i = 0; i < teeth.size(); ++i) {
    if (output::isLowerToothName(teeth[i]->getName()) == upper)
      continue;
    const QStringList& listed = m_shownAttachments[i];
    const bool byDesign = m_useDesignAttachments;
    const output::ChildShown shown = [&listed, byDesign](const osg::Node& child) {
      const std::string& name = child.getName();
      if (name.find("attach") != std::string::npos && !byDesign)
        return listed.contains(QString::fromStdString(name));
      return child.getNodeMask() == 1u;
    };
    output::appendPosedTooth(mesh, *teeth[i], m_poses[i], shown, frame);
  }
  geometry::fillMeshHoles(mesh, true);
  return mesh;
}

PolyMesh PrintExport::jawStepMesh(int step, bool upper, const PrintRange& range)
{
  prepare(range);
  SurfaceText* label = upper ? m_upperLabel : m_lowerLabel;
  if (label)
    label->buildLabelMesh(output::printStepText(step).toStdString());
  poseTeeth(step, upper, !upper);
  return buildJaw(upper, range);
}

QByteArray PrintExport::jawStepBytes(int step, bool upper, const PrintRange& range)
{
  return output::binaryStlBytes(jawStepMesh(step, upper, range));
}

PrintExport::Result PrintExport::run(const PrintRange& range, PrintProgress& progress)
{
  m_written.clear();
  m_failedPath.clear();
  const int steps = std::max(0, range.endStep - range.startStep + 1);
  progress.setRange(3 * steps * ((range.upper ? 1 : 0) + (range.lower ? 1 : 0)));
  const QString prefix =
    output::printFilePrefix(QString::fromUtf8(descriptionText(m_design, 0).c_str()),
                            QString::fromUtf8(descriptionText(m_design, 1).c_str()));
  Result result = Result::Finished;
  try {
    prepare(range);
    for (int t = range.startStep; t <= range.endStep && result == Result::Finished; ++t) {
      if (progress.cancelRequested()) {
        result = Result::Cancelled;
        break;
      }
      progress.setText(QStringLiteral("正在处理：第%1步").arg(t));
      const std::string text = output::printStepText(t).toStdString();
      for (bool upper : { true, false }) {
        SurfaceText* label = upper ? m_upperLabel : m_lowerLabel;
        if ((upper ? range.upper : range.lower) && label) {
          label->buildLabelMesh(text);
          progress.advance();
        }
      }
      poseTeeth(t, range.upper, range.lower);
      if (progress.cancelRequested()) {
        result = Result::Cancelled;
        break;
      }
      for (bool upper : { true, false }) {
        if (!(upper ? range.upper : range.lower))
          continue;
        const QString path = output::printFilePath(m_outputDir, prefix, upper ? "U" : "L", t);
        progress.setText(QStringLiteral("正在构建：") + path);
        const QByteArray bytes = output::binaryStlBytes(buildJaw(upper, range));
        progress.advance();
        progress.setText(QStringLiteral("正在保存：") + path);
        if (!output::writeFileChecked(path, bytes)) {
          m_failedPath = path;
          result = Result::WriteFailed;
          break;
        }
        m_written << path;
        progress.advance();
        if (progress.cancelRequested()) {
          result = Result::Cancelled;
          break;
        }
      }
    }
  } catch (const Standard_Failure& failure) {
    qWarning() << "print export failed:" << failure.GetMessageString();
    result = Result::WriteFailed;
  } catch (const std::exception& failure) {
    qWarning() << "print export failed:" << failure.what();
    result = Result::WriteFailed;
  }
  restoreDesign();
  return result;
}
