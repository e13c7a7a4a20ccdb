#include "design/AttachmentFilletRace.h"

#include "geometry/occt/binaryShape.h"
#include "geometry/occt/runGuarded.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <tuple>
#include <utility>

AttachmentFilletRace::AttachmentFilletRace(
  std::vector<osg::ref_ptr<OSGAttachmentModel>> attachments, QString helperPath, int workers,
  geometry::SolidHelperPool* helpers)
  : m_helperPath(std::move(helperPath))
  , m_ownHelpers(helpers ? QString() : m_helperPath)
  , m_helpers(helpers ? *helpers : m_ownHelpers)
  , m_workers(std::max(1, workers))
{
  m_pool.setMaxThreadCount(m_workers);
  m_entries.resize(attachments.size());
  for (std::size_t i = 0; i < attachments.size(); ++i) {
    Entry& entry = m_entries[i];
    entry.attachment = attachments[i];
    entry.par = entry.attachment->parameters();
    entry.matrix = entry.attachment->getMatrix();
    entry.allEdges = entry.attachment->filletsAllEdges();
    // The kept solid is the first attempt's; only an attachment without one needs it made.
    Attempt& first = entry.attempts[0];
    first.solid = entry.attachment->keptSolid();
    if (first.solid.IsNull())
      continue;
    first.solidWork = Work::Done;
    // Without its binary form no helper can round it: its fillets fail.
    geometry::runGuarded(QStringLiteral("Writing the attachment solid"),
                         [&] { first.binarySolid = geometry::binaryShape(first.solid); });
  }
}

AttachmentFilletRace::~AttachmentFilletRace()
{
  for (Entry& entry : m_entries) {
    for (Attempt& attempt : entry.attempts) {
      for (const std::shared_ptr<std::atomic_bool>& cancelled : attempt.cancelled) {
        if (cancelled)
          cancelled->store(true);
      }
    }
  }
  m_pool.waitForDone();
}

void AttachmentFilletRace::run(const std::function<void(std::size_t, osg::Group*)>& place)
{
  QCoreApplication* application = QCoreApplication::instance();
  if (application && QThread::currentThread() == application->thread())
    m_waker = std::make_unique<QObject>();
  std::size_t next = 0;
  // An attachment is handed over once decided and none of its work runs any more, nor a solid
  // being made on its tooth: that reads the tooth, which placing the body changes.
  const auto placeDecided = [&] {
    while (next < m_entries.size() && m_entries[next].running == 0 &&
           std::find(m_buildingTeeth.begin(), m_buildingTeeth.end(),
                     m_entries[next].attachment->ownerTooth()) == m_buildingTeeth.end()) {
      const int winner = survey(next, nullptr);
      if (winner == undecided)
        return;
      Entry& entry = m_entries[next];
      osg::ref_ptr<osg::Group> body;
      if (winner != noBody) {
        const Attempt& attempt = entry.attempts[static_cast<std::size_t>(winner)];
        body = entry.attachment->takeFilletedBody(attempt.solid, attempt.mesh.get());
      }
      place(next, body.get());
      ++next;
    }
  };
  dispatch();
  placeDecided();
  while (m_running > 0) {
    nextCompletion()();
    --m_running;
    cancelUnwanted();
    dispatch();
    placeDecided();
  }
  // Only a fault in the bookkeeping could leave an attachment open with no work running.
  for (; next < m_entries.size(); ++next)
    place(next, nullptr);
  m_waker.reset();
}

int AttachmentFilletRace::survey(std::size_t index, std::vector<Candidate>* candidates)
{
  Entry& entry = m_entries[index];
  for (Attempt& attempt : entry.attempts)
    attempt.wanted.fill(false);
  int depth = 0;
  bool ahead = false;
  for (int a = 0; a < OSGAttachmentModel::filletAttempts; ++a) {
    Attempt& attempt = entry.attempts[static_cast<std::size_t>(a)];
    if (attempt.solidWork != Work::Done) {
      if (attempt.solidWork == Work::None && candidates)
        candidates->push_back({ index, a, 0, Kind::Solid, depth });
      return undecided;
    }
    if (attempt.solid.IsNull()) {
      // Without the first solid there is nothing to round; a wider patch that cannot be made is
      // passed over.
      if (a == 0)
        return noBody;
      continue;
    }
    switch (surveyAttempt(entry, index, a, depth, candidates)) {
      case AttemptOutcome::Won:
        return ahead ? undecided : a;
      case AttemptOutcome::Lost:
        break;
      case AttemptOutcome::Open:
        return undecided;
      case AttemptOutcome::OpenLikelyLost:
        ahead = true;
        ++depth;
        break;
    }
  }
  return ahead ? undecided : noBody;
}

AttachmentFilletRace::AttemptOutcome AttachmentFilletRace::surveyAttempt(
  Entry& entry, std::size_t index, int a, int depth, std::vector<Candidate>* candidates)
{
  Attempt& attempt = entry.attempts[static_cast<std::size_t>(a)];
  // Radii before the current one whose outcome is open.
  int open = 0;
  int winner = -1;
  bool lost = false;
  bool roundedAhead = false;
  for (int r = 0; r < geometry::filletRadiusCount; ++r) {
    const auto k = static_cast<std::size_t>(r);
    const Radius state = attempt.radii[k];
    if (state == Radius::NotFitting)
      continue;
    attempt.wanted[k] = true;
    // The first radius that fits wins; a helper that failed ends the attempt, as the one helper
    // trying every radius in turn would have ended it there.
    if (state == Radius::Rounded || state == Radius::Failed) {
      if (open > 0)
        roundedAhead = state == Radius::Rounded;
      else if (state == Radius::Rounded)
        winner = r;
      else
        lost = true;
      break;
    }
    // Most solids take their first radius: the others are tried ahead of need only once it
    // does not fit.
    const bool worthTrying = r == 0 || attempt.radii[0] == Radius::NotFitting;
    if (state == Radius::Untried && candidates && worthTrying)
      candidates->push_back({ index, a, r, Kind::Fillet, depth + open });
    ++open;
  }
  if (lost)
    return AttemptOutcome::Lost;
  if (winner >= 0) {
    if (attempt.meshWork == Work::Done)
      return attempt.mesh ? AttemptOutcome::Won : AttemptOutcome::Lost;
    if (attempt.meshWork == Work::None && candidates)
      candidates->push_back({ index, a, winner, Kind::Mesh, depth });
    return AttemptOutcome::Open;
  }
  if (open == 0)
    return AttemptOutcome::Lost;
  const bool firstNotFitting = attempt.radii[0] == Radius::NotFitting;
  return !roundedAhead && firstNotFitting ? AttemptOutcome::OpenLikelyLost : AttemptOutcome::Open;
}

bool AttachmentFilletRace::before(const Candidate& a, const Candidate& b) const
{
  const auto key = [this](const Candidate& c) {
    const Entry& entry = m_entries[c.entry];
    // An attachment that has met a radius that does not fit likely needs many more tries: its
    // work, ahead of need or not, goes before what other attachments need now.
    return std::make_tuple(-entry.radiiNotFitting, c.depth, !entry.allEdges, c.entry, c.kind,
                           c.attempt, c.radius);
  };
  return key(a) < key(b);
}

void AttachmentFilletRace::dispatch()
{
  // Without helpers fillets take turns in this process: work ahead of need would only delay
  // the work needed.
  const int deepest =
    m_helperPath.isEmpty() ? 0 : geometry::filletRadiusCount * OSGAttachmentModel::filletAttempts;
  while (m_running < m_workers) {
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
      survey(i, &candidates);
    const Candidate* best = nullptr;
    for (const Candidate& c : candidates) {
      const osg::MatrixTransform* tooth = m_entries[c.entry].attachment->ownerTooth();
      const bool toothBusy =
        c.kind == Kind::Solid &&
        std::find(m_buildingTeeth.begin(), m_buildingTeeth.end(), tooth) != m_buildingTeeth.end();
      // Work ahead of need is for attachments that met a radius that does not fit: the first
      // radius fits most, and guessing otherwise takes cores that others may be using.
      const bool guess = c.depth > 0 && m_entries[c.entry].radiiNotFitting == 0;
      if (c.depth <= deepest && !guess && !toothBusy && (!best || before(c, *best)))
        best = &c;
    }
    if (!best)
      return;
    start(*best);
  }
}

void AttachmentFilletRace::start(const Candidate& candidate)
{
  Entry& entry = m_entries[candidate.entry];
  Attempt& attempt = entry.attempts[static_cast<std::size_t>(candidate.attempt)];
  const auto k = static_cast<std::size_t>(candidate.radius);
  const osg::ref_ptr<OSGAttachmentModel> attachment = entry.attachment;
  ++m_running;
  ++entry.running;
  // What a completion changes belongs to this entry and attempt, which outlive the work.
  const auto finish = [this, &entry](const std::function<void()>& change) {
    return [&entry, change] {
      change();
      --entry.running;
    };
  };
  switch (candidate.kind) {
    case Kind::Solid: {
      attempt.solidWork = Work::Running;
      m_buildingTeeth.push_back(attachment->ownerTooth());
      // The tooth's bounds, which making the solid reads, are computed here: a body placed on
      // the tooth meanwhile has left them to be computed again.
      if (attachment->ownerTooth())
        attachment->ownerTooth()->getBound();
      geometry::SolidHelperPool* const helpers = m_helperPath.isEmpty() ? nullptr : &m_helpers;
      post([=, &attempt, par = entry.par, matrix = entry.matrix, a = candidate.attempt] {
        TopoDS_Shape solid;
        QByteArray binary;
        if (!geometry::runGuarded(QStringLiteral("Attachment solid"), [&] {
              solid = attachment->filletSolid(par, matrix, a, helpers);
              if (!solid.IsNull())
                binary = geometry::binaryShape(solid);
            }))
          solid.Nullify();
        return finish([=, &attempt] {
          attempt.solid = solid;
          attempt.binarySolid = binary;
          attempt.solidWork = Work::Done;
          m_buildingTeeth.erase(
            std::find(m_buildingTeeth.begin(), m_buildingTeeth.end(), attachment->ownerTooth()));
          if (a == 0)
            attachment->keepSolid(solid);
        });
      });
      return;
    }
    case Kind::Fillet: {
      // One helper tries a run of radii in turn: as many helpers as workers cover them all, and
      // with few workers few helpers start.
      const int perHelper = (geometry::filletRadiusCount + m_workers - 1) / m_workers;
      int count = 0;
      while (count < perHelper && candidate.radius + count < geometry::filletRadiusCount &&
             attempt.radii[k + static_cast<std::size_t>(count)] == Radius::Untried)
        attempt.radii[k + static_cast<std::size_t>(count++)] = Radius::Running;
      attempt.cancelled[k] = std::make_shared<std::atomic_bool>(false);
      post([=, &attempt, &entry, solid = attempt.solid, binary = attempt.binarySolid,
            cancelled = attempt.cancelled[k], allEdges = entry.allEdges,
            inHelper = !m_helperPath.isEmpty()] {
        geometry::HelperSolid fillet;
        if (!geometry::runGuarded(QStringLiteral("Attachment fillet"), [&] {
              if (!inHelper) {
                fillet.solid = geometry::filletShapeEdges(solid, allEdges, candidate.radius, count);
                fillet.outcome = fillet.solid.IsNull() ? geometry::HelperSolid::NoSolid
                                                       : geometry::HelperSolid::Made;
              } else {
                fillet =
                  m_helpers.round(binary, allEdges, candidate.radius, count, cancelled.get());
              }
            }))
          fillet = geometry::HelperSolid();
        return finish([=, &attempt, &entry] {
          // The run's outcome stands at its first radius, which is all the survey reads of it:
          // every radius before the run does not fit once the outcome counts.
          for (int r = 1; r < count; ++r)
            attempt.radii[k + static_cast<std::size_t>(r)] =
              fillet.outcome == geometry::HelperSolid::NoSolid ? Radius::NotFitting
                                                               : Radius::Untried;
          switch (fillet.outcome) {
            case geometry::HelperSolid::Made:
              attempt.rounded[k] = fillet.solid;
              attempt.radii[k] = Radius::Rounded;
              break;
            case geometry::HelperSolid::NoSolid:
              attempt.radii[k] = Radius::NotFitting;
              entry.radiiNotFitting += count;
              break;
            case geometry::HelperSolid::Failed:
              attempt.radii[k] = Radius::Failed;
              break;
            case geometry::HelperSolid::Cancelled:
              attempt.radii[k] = Radius::Untried;
              break;
          }
          attempt.cancelled[k].reset();
        });
      });
      return;
    }
    case Kind::Mesh: {
      attempt.meshWork = Work::Running;
      post([=, &attempt, rounded = attempt.rounded[k]] {
        const osg::ref_ptr<osg::Geode> mesh = OSGAttachmentModel::roundedMesh(rounded);
        return finish([=, &attempt] {
          attempt.mesh = mesh;
          attempt.meshWork = Work::Done;
        });
      });
      return;
    }
  }
}

void AttachmentFilletRace::post(const std::function<std::function<void()>()>& work)
{
  m_pool.start([this, work] {
    std::function<void()> change = work();
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_completions.push_back(std::move(change));
    m_completed.notify_one();
    // Posted under the lock, so the caller cannot take the last completion and drop the waker
    // before this call is through.
    if (m_waker)
      QMetaObject::invokeMethod(
        m_waker.get(), [] {}, Qt::QueuedConnection);
  });
}

std::function<void()> AttachmentFilletRace::nextCompletion()
{
  std::unique_lock<std::mutex> lock(m_mutex);
  while (m_completions.empty()) {
    if (m_waker) {
      lock.unlock();
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      lock.lock();
    } else {
      m_completed.wait(lock);
    }
  }
  std::function<void()> change = std::move(m_completions.front());
  m_completions.pop_front();
  return change;
}

void AttachmentFilletRace::cancelUnwanted()
{
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    survey(i, nullptr);
    for (Attempt& attempt : m_entries[i].attempts) {
      for (std::size_t k = 0; k < attempt.radii.size(); ++k) {
        if (attempt.radii[k] == Radius::Running && !attempt.wanted[k] && attempt.cancelled[k])
          attempt.cancelled[k]->store(true);
      }
    }
  }
}
