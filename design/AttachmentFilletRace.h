#pragma once

#include "design/AttachmentModelPar.h"
#include "design/OSGAttachmentModel.h"
#include "geometry/occt/SolidHelperPool.h"
#include "geometry/occt/filletShapeEdges.h"

#include <osg/Geode>
#include <osg/Group>
#include <osg/Matrixd>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <TopoDS_Shape.hxx>

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Optimises several attachments at once. Each gets the body `OSGAttachmentModel::buildGeometry`
// would give it (the same patch and radius: the first radius that fits the first patch that
// takes one), but the radii and patches of one attachment are tried side by side in fillet
// helpers: an attachment whose first patch takes no radius would otherwise hold up the whole
// operation for seconds. Once a radius of an attachment does not fit, its further radii and
// patches are tried ahead of need, first of all work, and cancelled once they cannot matter.
class AttachmentFilletRace
{
public:
  // Rounds `attachments` (their own parameters and matrices) on `workers` threads, fillets in
  // the helper at `helperPath`; with none, in this process one at a time, and nothing ahead of
  // need. The helpers are those of `helpers` (of the helper at `helperPath`) when given, else
  // the race's own. The attachments and their teeth must not change until `run` returns.
  AttachmentFilletRace(std::vector<osg::ref_ptr<OSGAttachmentModel>> attachments,
                       QString helperPath, int workers,
                       geometry::SolidHelperPool* helpers = nullptr);
  ~AttachmentFilletRace();

  AttachmentFilletRace(const AttachmentFilletRace&) = delete;
  AttachmentFilletRace& operator=(const AttachmentFilletRace&) = delete;

  // Hands `place` each attachment's new body node, or null when it could not be rounded (the
  // attachment is then as it was), on the calling thread in the order of the attachments. Events
  // are processed while it waits when the calling thread is the application's. Returns when no
  // work of its own runs any more.
  void run(const std::function<void(std::size_t, osg::Group*)>& place);

private:
  enum class Radius
  {
    Untried,
    Running,
    NotFitting,
    Rounded,
    Failed,
  };
  enum class Work
  {
    None,
    Running,
    Done,
  };
  // One solid of an attachment and what became of its radii.
  struct Attempt
  {
    Work solidWork = Work::None;
    TopoDS_Shape solid;
    QByteArray binarySolid;
    std::array<Radius, geometry::filletRadiusCount> radii{};
    std::array<TopoDS_Shape, geometry::filletRadiusCount> rounded;
    std::array<std::shared_ptr<std::atomic_bool>, geometry::filletRadiusCount> cancelled;
    std::array<bool, geometry::filletRadiusCount> wanted{};
    Work meshWork = Work::None;
    osg::ref_ptr<osg::Geode> mesh;
  };
  struct Entry
  {
    osg::ref_ptr<OSGAttachmentModel> attachment;
    AttachmentModelPar par;
    osg::Matrixd matrix;
    bool allEdges = true;
    std::array<Attempt, OSGAttachmentModel::filletAttempts> attempts;
    int radiiNotFitting = 0;
    // Pieces of its work running now.
    int running = 0;
  };
  enum class Kind
  {
    Mesh,
    Solid,
    Fillet,
  };
  // A piece of work that could start now; `depth` counts the earlier pieces of its attachment
  // whose outcome is still open (0: needed now).
  struct Candidate
  {
    std::size_t entry = 0;
    int attempt = 0;
    int radius = 0;
    Kind kind = Kind::Fillet;
    int depth = 0;
  };
  // How an attempt of an attachment stands.
  enum class AttemptOutcome
  {
    Won,
    Lost,
    Open,
    // Open, with the first radius not fitting: the next patch is likely needed and may be made
    // ahead of need.
    OpenLikelyLost,
  };
  // What is known of an attachment: its winning attempt, none, or not yet.
  static constexpr int undecided = -2;
  static constexpr int noBody = -1;

  // What is known of the attachment at `index`: its winning attempt, `noBody` or `undecided`.
  // Marks the radii whose outcome still matters (`Attempt::wanted`) and adds the work that could
  // start now to `candidates` when given.
  int survey(std::size_t index, std::vector<Candidate>* candidates);
  // The same for one attempt whose solid is there; `depth` counts the open attempts before it.
  AttemptOutcome surveyAttempt(Entry& entry, std::size_t index, int attempt, int depth,
                               std::vector<Candidate>* candidates);
  // Whether `a` should start before `b`: the work of attachments that met more radii that do not
  // fit first, then the work with fewer open pieces before it, then the shapes with every edge
  // rounded (the longer fillets).
  bool before(const Candidate& a, const Candidate& b) const;
  // Starts the best candidates while workers are free.
  void dispatch();
  void start(const Candidate& candidate);
  // Runs `work` on a worker; what it returns is applied on the calling thread. `work` must not
  // throw: the completion it owes would never come.
  void post(const std::function<std::function<void()>()>& work);
  // Waits for the next completed work (processing events where it may).
  std::function<void()> nextCompletion();
  // Cancels running fillets whose outcome no longer matters.
  void cancelUnwanted();

  std::vector<Entry> m_entries;
  QString m_helperPath;
  // Helpers kept for the whole race: each starts once and rounds solid after solid.
  geometry::SolidHelperPool m_ownHelpers;
  geometry::SolidHelperPool& m_helpers;
  int m_workers = 1;
  int m_running = 0;
  // Teeth a solid is being made on: one at a time per tooth, as making one reads the tooth.
  std::vector<const osg::MatrixTransform*> m_buildingTeeth;

  // Completed work hands back what it changes; it is applied on the calling thread.
  std::mutex m_mutex;
  std::condition_variable m_completed;
  std::deque<std::function<void()>> m_completions;
  // Receives an empty call per completion, which wakes the calling thread's event processing.
  std::unique_ptr<QObject> m_waker;
  QThreadPool m_pool;
};
