#pragma once

#include "geometry/occt/filletInHelper.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace geometry {

class FilletHelperProcess;

// Fillet helpers kept for the fillets of one operation: a fillet takes a waiting helper or starts
// one, and hands it back once it has answered, so an operation starts about as many helpers as
// it runs fillets side by side. A helper that failed, timed out or was cancelled is ended, not
// handed back. Waiting helpers use no processor time and are ended with the pool.
class FilletHelperPool
{
public:
  explicit FilletHelperPool(QString helperPath);
  ~FilletHelperPool();

  FilletHelperPool(const FilletHelperPool&) = delete;
  FilletHelperPool& operator=(const FilletHelperPool&) = delete;

  // `filletShapeEdgesAtRadiiInHelper` in a helper of the pool; callable from any thread.
  HelperFillet round(const QByteArray& binarySolid, bool allEdges, int firstRadius, int radiusCount,
                     const std::atomic_bool* cancelled = nullptr,
                     int timeoutMs = filletHelperTimeoutMs);

private:
  QString m_helperPath;
  std::mutex m_mutex;
  std::vector<std::unique_ptr<FilletHelperProcess>> m_waiting;
};

} // namespace geometry
