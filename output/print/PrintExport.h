#pragma once

#include "output/print/PrintStages.h"
#include "output/print/RigidPoseChannel.h"

#include "geometry/PolyMesh.h"

#include <osg/Group>
#include <osg/ref_ptr>

#include <QByteArray>
#include <QString>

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
// slerp, centre moved linearly). The design model is borrowed: the gum updaters and border sets
// are put back when the export ends, whatever ends it.
class PrintExport
{
public:
  enum class Result
  {
    Finished,
    Cancelled,
    WriteFailed, // `failedPath` names the file
  };

  PrintExport(OSGDesignModel& design, PrintStages stages, SurfaceText* upperLabel,
              SurfaceText* lowerLabel, QString outputDir);
  ~PrintExport();

  // Writes the files of the range, reporting to `progress`. Files already written stay when it
  // stops early; no file is ever left half-written.
  Result run(const PrintRange& range, PrintProgress& progress);
  const QString& failedPath() const { return m_failedPath; }
  // The files written by the last run, in writing order.
  const QStringList& writtenFiles() const { return m_written; }

  // The print-file bytes of one jaw at `step` (labels, attachments and gum as the export makes
  // them); the border sets of the jaw are left placed for that step.
  QByteArray jawStepBytes(int step, bool upper, const PrintRange& range);

  // Placed by the first run or jawStepBytes; exposed for the benchmark's baseline.
  PolyMesh jawStepMesh(int step, bool upper, const PrintRange& range);

private:
  void prepare(const PrintRange& range);
  void restoreDesign();
  void poseTeeth(int step, bool upper, bool lower);
  PolyMesh buildJaw(bool upper, const PrintRange& range);

  OSGDesignModel& m_design;
  PrintStages m_stages;
  SurfaceText* m_upperLabel = nullptr;
  SurfaceText* m_lowerLabel = nullptr;
  QString m_outputDir;
  QString m_failedPath;
  QStringList m_written;
  std::vector<RigidPoseChannel> m_channels;
  QVector<int> m_positions;
  std::vector<osg::Matrixd> m_poses;
  // Per tooth: the names of the attachments the step carries, or all shown in the design.
  std::vector<QStringList> m_shownAttachments;
  bool m_useDesignAttachments = true;
  double m_upperDistance = 0.0;
  double m_lowerDistance = 0.0;
  bool m_prepared = false;
  int m_preparedCount = -1;
  osg::ref_ptr<osg::Group> m_upperGroup;
  osg::ref_ptr<osg::Group> m_lowerGroup;
};
