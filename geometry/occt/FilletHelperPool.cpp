#include "geometry/occt/FilletHelperPool.h"

#include "geometry/occt/FilletHelperProcess.h"

#include <utility>

namespace geometry {

FilletHelperPool::FilletHelperPool(QString helperPath)
  : m_helperPath(std::move(helperPath))
{}

FilletHelperPool::~FilletHelperPool() = default;

HelperFillet FilletHelperPool::round(const QByteArray& binarySolid, bool allEdges, int firstRadius,
                                     int radiusCount, const std::atomic_bool* cancelled,
                                     int timeoutMs)
{
  std::unique_ptr<FilletHelperProcess> helper;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_waiting.empty()) {
      helper = std::move(m_waiting.back());
      m_waiting.pop_back();
    }
  }
  if (!helper)
    helper = std::make_unique<FilletHelperProcess>(m_helperPath);
  HelperFillet fillet =
    helper->round(binarySolid, allEdges, firstRadius, radiusCount, cancelled, timeoutMs);
  if (helper->isRunning()) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_waiting.push_back(std::move(helper));
  }
  return fillet;
}

} // namespace geometry
