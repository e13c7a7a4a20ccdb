#pragma once

#include "platform/usableCores.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <vector>

namespace design {

// Runs the jobs side by side on worker threads, no more than the cores the program may use, and
// hands each result to `place` on the calling thread in the order of the jobs, processing events
// while it waits for the next one. Jobs must not touch what the calling thread uses meanwhile
// and must not throw.
template <typename Result>
void runInOrder(const std::vector<std::function<Result()>>& jobs,
                const std::function<void(std::size_t, Result&)>& place)
{
  QThreadPool pool;
  pool.setMaxThreadCount(platform::usableCores());
  std::vector<QFuture<Result>> futures;
  futures.reserve(jobs.size());
  for (const std::function<Result()>& job : jobs)
    futures.push_back(QtConcurrent::run(&pool, job));
  // Without an application no event loop can deliver the watcher's signal; waiting plainly is
  // all that is left.
  const bool processEvents = QCoreApplication::instance() != nullptr;
  for (std::size_t i = 0; i < futures.size(); ++i) {
    if (!processEvents) {
      futures[i].waitForFinished();
    } else if (!futures[i].isFinished()) {
      QFutureWatcher<Result> watcher;
      QEventLoop loop;
      QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
      watcher.setFuture(futures[i]);
      if (!futures[i].isFinished())
        loop.exec();
    }
    Result result = futures[i].result();
    place(i, result);
  }
}

} // namespace design
