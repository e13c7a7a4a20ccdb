#pragma once

#include "output/print/PrintStages.h"
#include "output/print/PrintWorkshop.h"
#include "output/print/RigidPoseChannel.h"

#include "geometry/PolyMesh.h"

#include <osg/Group>
#include <osg/ref_ptr>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class OSGDesignModel;
class SurfaceText;

// What the export reports while it works, and how it learns of a cancel request.
class PrintProgress
{
public:
  virtual ~PrintProgress() = default;
  virtual void setRange(int maximum) = 0;
  virtual void setText(const QString& text) = 0;
  // One unit of work done; pending events may run here.
  virtual void advance() = 0;
  // Called while the export waits for its worker threads; pending events may run here.
  virtual void wait() {}
  virtual bool cancelRequested() const = 0;
};

// Which steps and jaws are printed, and the base of the models (mm).
struct PrintRange
{
  int startStep = 0;
  int endStep = 0;
  int printCount = 0;
  bool upper = true;
  bool lower = true;
  double modelHeight = 6.0;
  double fixHeight = 2.0;
};

// The STL print files of a treatment: for every chosen step one file per chosen jaw, holding the
// closed gum base, the teeth in that step's pose, the attachments of the step's stage and the
// jaw's label with the step number. Poses between two stage keyframes are rigid (rotation by
// slerp, centre moved linearly). Steps are built on worker threads, one gum workshop each
// (`PrintWorkshop`), with a gum piece helper process each when there are many; the design and the
// labels are only read while they run, and the files are written on the calling thread in step
// order. A step whose model cannot be built, whose gum base does not close into one outward
// shell or that comes out empty is a failure, never a file. Before any of that, a run refuses a
// jaw whose case holds no gum to build a base from, checks the names it will write or remove
// and removes the earlier step files its set no longer holds (`PrintFolderPlan`). At the end
// each label shows the text of the last step written.
class PrintExport
{
public:
  enum class Result
  {
    Finished,
    Cancelled,
    WriteFailed,  // `failedPath` names the file
    BuildFailed,  // the library failed on the model of `failedPath`, or its base did not close
    EmptyModel,   // the model of `failedPath` holds no triangle
    NoBase,       // a chosen jaw has no gum to stand on; nothing was written
    ForeignEntry, // `failedPath` is a link or the like (see `PrintFolderPlan`); nothing changed
    RemoveFailed, // an earlier step file, the first `failedPath`, stayed; nothing was written
  };

  PrintExport(OSGDesignModel& design, PrintStages stages, SurfaceText* upperLabel,
              SurfaceText* lowerLabel, QString outputDir);
  ~PrintExport();

  // Writes the files of the range, reporting to `progress`. Files already written stay when it
  // stops early; no file is ever left half-written. Refused before anything changes (`NoBase`,
  // `ForeignEntry`), nothing is built.
  Result run(const PrintRange& range, PrintProgress& progress);
  const QString& failedPath() const { return m_failedPath; }
  // What the user is told about a failed run: which file could not be written, removed or
  // refused, which step and jaw could not be built, or which jaw has no base. Empty after a
  // finished or cancelled run.
  QString failureText() const;
  // The files written by the last run, in writing order.
  const QStringList& writtenFiles() const { return m_written; }
  // The gum piece helper program that workers build their gum pieces in, one process each (see
  // `PrintGumHelper`), when a run has four workers or more; by default the one beside the running
  // program, when there is one. The files are the same either way; with none, with fewer workers
  // and for `jawStepBytes` the pieces are built in this process.
  void setPieceHelperPath(const QString& path) { m_pieceHelperPath = path; }
  // How many worker threads a run starts (never more than it has parts of work); 0, the default:
  // one for every core the program may run on.
  void setWorkerCount(int count) { m_workerCount = count; }
  // How many gum pieces the last run's helpers built.
  int helperPieceCount() const { return m_helperPieceCount; }

  // Makes a worker's gum workshop from the arguments `PrintWorkshop` takes; may throw, which
  // fails the parts that worker takes. By default a `PrintWorkshop` as such; another maker can
  // hand the export a workshop whose gums the kernel fails on.
  using WorkshopMaker = std::function<std::unique_ptr<PrintWorkshop>(
    const OSGDesignModel& design, double upperPrintBase, double lowerPrintBase, double fixHeight,
    const PrintWorkshop::FixedSurfaceStores& stores, const QString& pieceHelperPath,
    const std::atomic_bool* cancelled)>;
  void setWorkshopMaker(WorkshopMaker maker) { m_workshopMaker = std::move(maker); }

  // The print-file bytes of one jaw at `step`, as the export makes them, on the calling thread.
  QByteArray jawStepBytes(int step, bool upper, const PrintRange& range);
  // The mesh those bytes are written from; exposed for the benchmark's baseline. Empty when the
  // jaw's base does not close.
  PolyMesh jawStepMesh(int step, bool upper, const PrintRange& range);

private:
  // The teeth poses and shown attachments of one step.
  struct StepPose
  {
    std::vector<osg::Matrixd> poses;
    // Per tooth: the names of the attachments the step carries.
    std::vector<QStringList> shownAttachments;
  };
  // The file of one jaw of a step, or why there is none.
  struct JawFile
  {
    QByteArray bytes;
    Result failure = Result::Finished;
  };
  // Both files of one step; each jaw's part is filled by one worker.
  struct StepFiles
  {
    JawFile upper;
    JawFile lower;
  };

  void prepare(const PrintRange& range);
  // `pieceHelperPath` as `PrintWorkshop` takes it.
  std::unique_ptr<PrintWorkshop> makeWorkshop(const PrintRange& range,
                                              const QString& pieceHelperPath,
                                              const std::atomic_bool* cancelled = nullptr) const;
  StepPose stepPose(int step) const;
  // The file of one jaw at `step`; a kernel or library failure (also in setting up the
  // workshop, null then) or an empty model marks it failed.
  JawFile buildJawFile(PrintWorkshop* workshop, int step, bool upper,
                       const PrintRange& range) const;
  // The model of one jaw into `mesh`; false when the jaw's gum gives no closed base.
  bool buildJaw(PrintWorkshop& workshop, const StepPose& pose, bool upper, const PrintRange& range,
                osg::Node* labelGeometry, PolyMesh& mesh) const;
  // Refuses a jaw without base and a foreign entry, then removes the earlier steps the new set
  // does not hold; `Finished` when the steps may be written.
  Result clearTheWay(const PrintRange& range, const QString& prefix);
  // Writes the files of the step in order; false when the export stops there.
  bool writeStep(int step, const StepFiles& files, const PrintRange& range, const QString& prefix,
                 PrintProgress& progress, Result& result);

  OSGDesignModel& m_design;
  PrintStages m_stages;
  SurfaceText* m_upperLabel = nullptr;
  SurfaceText* m_lowerLabel = nullptr;
  QString m_outputDir;
  QString m_pieceHelperPath;
  int m_workerCount = 0;
  WorkshopMaker m_workshopMaker;
  int m_helperPieceCount = 0;
  Result m_result = Result::Finished;
  QString m_failedPath;
  int m_failedStep = -1;
  bool m_failedUpper = true;
  QStringList m_written;
  QStringList m_unremoved;
  std::vector<RigidPoseChannel> m_channels;
  QVector<int> m_positions;
  double m_upperDistance = 0.0;
  double m_lowerDistance = 0.0;
  int m_preparedCount = -1;
  // For jawStepMesh, kept between calls of one range.
  std::unique_ptr<PrintWorkshop> m_workshop;
  // The pieces every step of a jaw has alike, built once for all workshops.
  std::shared_ptr<geometry::FixedGumSurfaceStore> m_upperFixedSurfaces;
  std::shared_ptr<geometry::FixedGumSurfaceStore> m_lowerFixedSurfaces;
};
