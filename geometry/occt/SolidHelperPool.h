#pragma once

#include "geometry/occt/SolidHelper.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace geometry {

// Solid helpers kept for the fillets (or solids) of one operation: a fillet takes a waiting helper
// or starts one, and hands it back once it has answered, so an operation starts about as many
// helpers as it runs fillets side by side. A helper that failed, timed out or was cancelled is
// ended, not handed back. Waiting helpers use no processor time and are ended with the pool.
class SolidHelperPool
{
public:
  explicit SolidHelperPool(QString helperPath);
  ~SolidHelperPool();

  SolidHelperPool(const SolidHelperPool&) = delete;
  SolidHelperPool& operator=(const SolidHelperPool&) = delete;

  // `filletShapeEdgesAtRadiiInHelper` in a helper of the pool; callable from any thread.
  HelperSolid round(const QByteArray& binarySolid, bool allEdges, int firstRadius, int radiusCount,
                    const std::atomic_bool* cancelled = nullptr,
                    int timeoutMs = solidHelperTimeoutMs);

  // `geometry::makeWirePrism` in a helper of the pool (`SolidHelper::makeWirePrism`);
  // nothing when the shapes cannot be written or the helper failed. Callable from any thread.
  std::optional<TopoDS_Shape> makeWirePrism(const TopoDS_Shape& face, const TopoDS_Shape& wire,
                                            double height, int timeoutMs = solidHelperTimeoutMs);

private:
  // Runs `work` with a waiting helper or a new one, and keeps the helper when it still runs.
  void withHelper(const std::function<void(SolidHelper&)>& work);

  QString m_helperPath;
  std::mutex m_mutex;
  std::vector<std::unique_ptr<SolidHelper>> m_waiting;
};

} // namespace geometry
