#include "output/print/PrintExport.h"

#include "output/print/PrintFolderPlan.h"
#include "output/print/PrintGumHelper.h"
#include "output/print/PrintWorkshop.h"
#include "output/print/SurfaceText.h"
#include "output/print/printModels.h"
#include "output/print/printSteps.h"
#include "output/print/stlFile.h"

#include "design/OSGDesignModel.h"
#include "geometry/cgal/meshRepair.h"
#include "geometry/cgal/nodeToPolyMesh.h"
#include "geometry/gum/BorderPointSet.h"
#include "geometry/gum/FixedGumSurfaceStore.h"
#include "geometry/gum/SurfaceArrayUpdate.h"
#include "geometry/occt/runGuarded.h"
#include "platform/OwnFileWriter.h"
#include "platform/usableCores.h"
#include "stages/storedPose.h"

#include <osg/Matrixf>

#include <QDebug>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr std::chrono::milliseconds eventInterval(40);
// Workers from which on each builds its gum pieces in a helper process (see `PrintGumHelper`).
constexpr int minWorkersWithHelpers = 4;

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

// The index of the tooth that carries the label; -1 when it hangs on none of them.
int toothOfLabel(const MatrixTransformList& teeth, const SurfaceText* label)
{
  for (std::size_t i = 0; label && i < teeth.size(); ++i)
    if (teeth[i]->containsNode(label))
      return int(i);
  return -1;
}

// The results of the steps of one run, filled by the workers part by part in any order and
// taken whole in step order.
class StepSlots
{
public:
  StepSlots(std::size_t count, int partsPerStep)
    : m_parts(count, 0)
    , m_partsPerStep(partsPerStep)
  {}

  void put(std::size_t index)
  {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_parts[index];
    }
    m_changed.notify_all();
  }

  // Whether the step is whole, after waiting a moment for it.
  bool waitFor(std::size_t index)
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, eventInterval,
                              [&] { return m_parts[index] == m_partsPerStep; });
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<int> m_parts;
  int m_partsPerStep = 0;
};

// The worker threads of one run, told to stop and joined however the run ends.
class WorkerThreads
{
public:
  ~WorkerThreads() { finish(); }

  void finish()
  {
    stop = true;
    for (std::thread& thread : m_threads)
      if (thread.joinable())
        thread.join();
  }

  // Starts up to `count` threads running `work`; fewer when the system refuses more.
  template<typename Work>
  int start(int count, const Work& work)
  {
    try {
      while (int(m_threads.size()) < count)
        m_threads.emplace_back(work);
    } catch (const std::system_error& failure) {
      qWarning() << "print worker not started:" << failure.what();
    }
    return int(m_threads.size());
  }

  std::atomic<bool> stop{ false };

private:
  std::vector<std::thread> m_threads;
};

QString jawText(bool upper)
{
  return upper ? QStringLiteral("上颌") : QStringLiteral("下颌");
}

} // namespace

PrintExport::PrintExport(OSGDesignModel& design, PrintStages stages, SurfaceText* upperLabel,
                         SurfaceText* lowerLabel, QString outputDir)
  : m_design(design)
  , m_stages(std::move(stages))
  , m_upperLabel(upperLabel)
  , m_lowerLabel(lowerLabel)
  , m_outputDir(std::move(outputDir))
  , m_pieceHelperPath(printGumHelperPath())
  , m_workshopMaker([](auto&&... arguments) {
    return std::make_unique<PrintWorkshop>(std::forward<decltype(arguments)>(arguments)...);
  })
  , m_upperFixedSurfaces(std::make_shared<geometry::FixedGumSurfaceStore>())
  , m_lowerFixedSurfaces(std::make_shared<geometry::FixedGumSurfaceStore>())
{}

PrintExport::~PrintExport() = default;

void PrintExport::prepare(const PrintRange& range)
{
  m_upperDistance = output::jawBaseDistance(m_design.upperJaw().borderSetList(), true);
  m_lowerDistance = output::jawBaseDistance(m_design.lowerJaw().borderSetList(), false);
  // Bounds are computed on first use; the workers only read them.
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_design.teeth())
    tooth->getBound();
  if (m_preparedCount == range.printCount)
    return;
  m_workshop.reset();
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

std::unique_ptr<PrintWorkshop> PrintExport::makeWorkshop(const PrintRange& range,
                                                         const QString& pieceHelperPath,
                                                         const std::atomic_bool* cancelled) const
{
  return m_workshopMaker(
    m_design, m_upperDistance - range.modelHeight, range.modelHeight - m_lowerDistance,
    range.fixHeight,
    PrintWorkshop::FixedSurfaceStores{ m_upperFixedSurfaces, m_lowerFixedSurfaces },
    pieceHelperPath, cancelled);
}

PrintExport::StepPose PrintExport::stepPose(int step) const
{
  const MatrixTransformList& teeth = m_design.teeth();
  StepPose pose;
  pose.poses.resize(teeth.size());
  pose.shownAttachments.resize(teeth.size());
  // The last step carries the last stage's attachments as stored, whichever stage the design
  // shows while the export runs.
  const int stage =
    step < m_preparedCount ? output::attachmentStageOfStep(m_positions, step) : m_stages.count();
  const bool listed = stage >= 1 && stage <= m_stages.count();
  for (std::size_t i = 0; i < teeth.size(); ++i) {
    pose.poses[i] = m_channels.at(i).sample(step);
    if (listed)
      pose.shownAttachments[i] =
        m_stages.attachments.at(stage - 1).value(QString::fromStdString(teeth[i]->getName()));
  }
  return pose;
}

bool PrintExport::buildJaw(PrintWorkshop& workshop, const StepPose& pose, bool upper,
                           const PrintRange& range, osg::Node* labelGeometry, PolyMesh& mesh) const
{
  const osg::Matrixd frame = output::printFrame(upper);
  osg::Group* gum = workshop.buildGum(upper, pose.poses);
  const double distance = upper ? m_upperDistance : m_lowerDistance;
  const osg::Matrixd placement = osg::Matrixd::translate(
    0.0, upper ? range.modelHeight - distance : distance - range.modelHeight, 0.0);
  if (!gum || !output::printableGumBase(gum, placement * frame, mesh))
    return false;
  const MatrixTransformList& teeth = m_design.teeth();
  for (std::size_t i = 0; i < teeth.size(); ++i) {
    if (output::isLowerToothName(teeth[i]->getName()) == upper)
      continue;
    const QStringList& listed = pose.shownAttachments[i];
    const output::ChildShown shown = [&listed](const osg::Node& child) {
      // The label is drawn for the step below, not as the design shows it.
      if (dynamic_cast<const SurfaceText*>(&child))
        return false;
      const std::string& name = child.getName();
      if (name.find("attach") != std::string::npos)
        return listed.contains(QString::fromStdString(name));
      return child.getNodeMask() == 1u;
    };
    output::appendPosedTooth(mesh, *teeth[i], pose.poses[i], shown, frame);
  }
  const SurfaceText* label = upper ? m_upperLabel : m_lowerLabel;
  const int labelTooth = toothOfLabel(teeth, label);
  if (labelGeometry && labelTooth >= 0)
    output::appendMesh(
      mesh, geometry::nodeToPolyMesh(labelGeometry, label->getMatrix() *
                                                      pose.poses[std::size_t(labelTooth)] * frame));
  geometry::fillMeshHoles(mesh, true);
  return true;
}

PrintExport::JawFile PrintExport::buildJawFile(PrintWorkshop* workshop, int step, bool upper,
                                               const PrintRange& range) const
{
  JawFile file;
  file.failure = Result::BuildFailed;
  if (!workshop)
    return file;
  bool closed = false;
  const bool built = geometry::runGuarded("print step", [&] {
    const SurfaceText* label = upper ? m_upperLabel : m_lowerLabel;
    osg::ref_ptr<osg::Geode> labelGeometry =
      label ? label->labelGeode(output::printStepText(step).toStdString()) : nullptr;
    PolyMesh mesh;
    closed = buildJaw(*workshop, stepPose(step), upper, range, labelGeometry.get(), mesh);
    if (closed)
      file.bytes = output::binaryStlBytes(mesh);
  });
  if (built && closed)
    file.failure =
      output::binaryStlTriangleCount(file.bytes) == 0 ? Result::EmptyModel : Result::Finished;
  return file;
}

PolyMesh PrintExport::jawStepMesh(int step, bool upper, const PrintRange& range)
{
  prepare(range);
  if (!m_workshop)
    m_workshop = makeWorkshop(range, QString());
  const SurfaceText* label = upper ? m_upperLabel : m_lowerLabel;
  osg::ref_ptr<osg::Geode> labelGeometry =
    label ? label->labelGeode(output::printStepText(step).toStdString()) : nullptr;
  PolyMesh mesh;
  if (!buildJaw(*m_workshop, stepPose(step), upper, range, labelGeometry.get(), mesh))
    mesh.clear();
  return mesh;
}

QByteArray PrintExport::jawStepBytes(int step, bool upper, const PrintRange& range)
{
  return output::binaryStlBytes(jawStepMesh(step, upper, range));
}

bool PrintExport::writeStep(int step, const StepFiles& files, const PrintRange& range,
                            const QString& prefix, PrintProgress& progress, Result& result)
{
  for (bool upper : { true, false })
    if ((upper ? range.upper : range.lower) && (upper ? m_upperLabel : m_lowerLabel))
      progress.advance();
  if (progress.cancelRequested()) {
    result = Result::Cancelled;
    return false;
  }
  for (bool upper : { true, false }) {
    const JawFile& file = upper ? files.upper : files.lower;
    if ((upper ? range.upper : range.lower) && file.failure != Result::Finished) {
      m_failedPath = output::printFilePath(m_outputDir, prefix, upper ? "U" : "L", step);
      m_failedStep = step;
      m_failedUpper = upper;
      result = file.failure;
      return false;
    }
  }
  for (bool upper : { true, false }) {
    if (!(upper ? range.upper : range.lower))
      continue;
    const QString path = output::printFilePath(m_outputDir, prefix, upper ? "U" : "L", step);
    progress.setText(QStringLiteral("正在构建：") + path);
    progress.advance();
    progress.setText(QStringLiteral("正在保存：") + path);
    if (!platform::OwnFileWriter::write(path, (upper ? files.upper : files.lower).bytes)) {
      m_failedPath = path;
      result = Result::WriteFailed;
      return false;
    }
    m_written << path;
    progress.advance();
    if (progress.cancelRequested()) {
      result = Result::Cancelled;
      return false;
    }
  }
  return true;
}

QString PrintExport::failureText() const
{
  switch (m_result) {
    case Result::WriteFailed:
      return (m_failedPath.isEmpty() ? m_outputDir : m_failedPath) +
             QStringLiteral("保存失败，请检查磁盘状态");
    case Result::BuildFailed:
      return QStringLiteral("第%1步%2模型构建失败，%3 未输出")
        .arg(m_failedStep)
        .arg(jawText(m_failedUpper), m_failedPath);
    case Result::EmptyModel:
      return QStringLiteral("第%1步%2模型为空，请检查各阶段的牙齿位置，%3 未输出")
        .arg(m_failedStep)
        .arg(jawText(m_failedUpper), m_failedPath);
    case Result::NoBase:
      return jawText(m_failedUpper) +
             QStringLiteral("缺少牙龈边界，无法生成模型底座，未输出打印文件");
    case Result::ForeignEntry:
      return output::foreignEntryText(m_failedPath);
    case Result::RemoveFailed:
      return QStringLiteral("无法删除上次输出的文件，未输出打印文件：\n") +
             m_unremoved.join(QLatin1Char('\n'));
    default:
      return {};
  }
}

PrintExport::Result PrintExport::clearTheWay(const PrintRange& range, const QString& prefix)
{
  for (bool upper : { true, false }) {
    const SurfaceArrayUpdate* gum =
      (upper ? m_design.upperJaw() : m_design.lowerJaw()).gumUpdater.get();
    if ((upper ? range.upper : range.lower) && !(gum && gum->isValid())) {
      m_failedUpper = upper;
      return Result::NoBase;
    }
  }
  const PrintFolderPlan plan(m_outputDir, prefix, range);
  m_failedPath = plan.foreignEntry();
  if (!m_failedPath.isEmpty())
    return Result::ForeignEntry;
  m_unremoved = plan.removeStale();
  if (m_unremoved.isEmpty())
    return Result::Finished;
  m_failedPath = m_unremoved.first();
  return Result::RemoveFailed;
}

PrintExport::Result PrintExport::run(const PrintRange& range, PrintProgress& progress)
{
  m_written.clear();
  m_unremoved.clear();
  m_failedPath.clear();
  m_failedStep = -1;
  const int steps = std::max(0, range.endStep - range.startStep + 1);
  progress.setRange(3 * steps * ((range.upper ? 1 : 0) + (range.lower ? 1 : 0)));
  const QString prefix = output::printFilePrefix(m_design);
  m_result = clearTheWay(range, prefix);
  if (m_result != Result::Finished)
    return m_result;
  prepare(range);

  // Each worker takes the next unbuilt jaw of the earliest step; this thread writes whole steps
  // in order as they come. The base fills, which every step of a jaw takes from the store the
  // workshops share, go first, each to another worker, so that the first steps need not wait
  // for them one after the other.
  std::vector<bool> jaws;
  for (bool upper : { true, false })
    if (upper ? range.upper : range.lower)
      jaws.push_back(upper);
  const int jawCount = int(jaws.size());
  const int fills = steps > 0 ? 2 * jawCount : 0;
  const int parts = fills + steps * jawCount;
  std::vector<StepFiles> built(static_cast<std::size_t>(steps));
  StepSlots finished(static_cast<std::size_t>(steps), jawCount);
  std::atomic<int> nextPart{ 0 };
  WorkerThreads workers;
  const int wanted = std::min(m_workerCount > 0 ? m_workerCount : platform::usableCores(), parts);
  // Few workers hardly wait on each other in the kernel: a helper each would only add its start
  // and its traffic.
  const QString pieceHelperPath = wanted >= minWorkersWithHelpers ? m_pieceHelperPath : QString();
  // Which worker builds which step varies from run to run; the files do not, as a workshop builds
  // every step as if it were its first, and the pieces the workshops share are the same whoever
  // builds them. A worker whose workshop cannot be set up fails the parts
  // it takes, so the run stops at the first of them and never waits for it. Once the run stops,
  // a helper's piece ends at once (a helper that hangs holds no worker up), and what is left of
  // a worker's step is built here.
  std::atomic<int> helperPieces{ 0 };
  const auto work = [&] {
    std::unique_ptr<PrintWorkshop> workshop;
    geometry::runGuarded("print workshop",
                         [&] { workshop = makeWorkshop(range, pieceHelperPath, &workers.stop); });
    for (int k = nextPart++; k < parts && !workers.stop; k = nextPart++) {
      if (k < fills) {
        if (workshop)
          workshop->prebuildBaseFill(jaws[std::size_t(k / 2)], k % 2 == 0);
        continue;
      }
      const std::size_t i = std::size_t((k - fills) / jawCount);
      const bool upper = jaws[std::size_t((k - fills) % jawCount)];
      (upper ? built[i].upper : built[i].lower) =
        buildJawFile(workshop.get(), range.startStep + int(i), upper, range);
      finished.put(i);
    }
    if (workshop)
      helperPieces += workshop->helperPieceCount();
  };
  if (wanted > 0 && workers.start(wanted, work) == 0) {
    // Without a thread the steps are built here, one after the other.
    work();
  }

  Result result = Result::Finished;
  int lastWritten = -1;
  for (int i = 0; i < steps && result == Result::Finished; ++i) {
    const int step = range.startStep + i;
    progress.setText(QStringLiteral("正在处理：第%1步").arg(step));
    while (!finished.waitFor(std::size_t(i)) && !progress.cancelRequested())
      progress.wait();
    if (progress.cancelRequested()) {
      result = Result::Cancelled;
      break;
    }
    const int writtenBefore = m_written.size();
    const bool goOn = writeStep(step, built[std::size_t(i)], range, prefix, progress, result);
    if (m_written.size() > writtenBefore)
      lastWritten = step;
    if (!goOn)
      break;
    built[std::size_t(i)] = {};
  }
  // The labels change below; no worker may still be reading them.
  workers.finish();
  m_helperPieceCount = helperPieces;

  if (lastWritten >= 0) {
    const std::string lastText = output::printStepText(lastWritten).toStdString();
    for (bool upper : { true, false })
      if (SurfaceText* label = upper ? m_upperLabel : m_lowerLabel)
        if (upper ? range.upper : range.lower)
          geometry::runGuarded("print label", [&] { label->buildLabelMesh(lastText); });
  }
  m_result = result;
  return result;
}
