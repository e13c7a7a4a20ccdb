/*
 * Shares helper processes between threads. Both kinds of request go through withHelper, which
 * takes a helper out of m_waiting or starts one, works with it and puts it back if it still runs.
 * While out of the list a helper belongs to one call alone, so m_mutex has to guard just the list.
 */
#include "geometry/occt/SolidHelperPool.h"

#include "geometry/occt/binaryShape.h"
#include "geometry/occt/runGuarded.h"

#include <utility>

namespace geometry {

SolidHelperPool::SolidHelperPool(QString helperPath)
  : m_helperPath(std::move(helperPath))
{}

SolidHelperPool::~SolidHelperPool() = default;

HelperSolid SolidHelperPool::round(const QByteArray& binarySolid, bool allEdges, int firstRadius,
                                   int radiusCount, const std::atomic_bool* cancelled,
                                   int timeoutMs)
{
  HelperSolid fillet;
  withHelper([&](SolidHelper& helper) {
    fillet = helper.round(binarySolid, allEdges, firstRadius, radiusCount, cancelled, timeoutMs);
  });
  return fillet;
}

std::optional<TopoDS_Shape> SolidHelperPool::makeWirePrism(const TopoDS_Shape& face,
                                                           const TopoDS_Shape& wire, double height,
                                                           int timeoutMs)
{
  QByteArray binaryFace;
  QByteArray binaryWire;
  // Done before a helper is taken, so shapes that cannot be written neither start nor occupy one.
  if (!runGuarded(QStringLiteral("Writing the attachment solid's shapes"), [&] {
        binaryFace = binaryShape(face);
        binaryWire = binaryShape(wire);
      }))
    return std::nullopt;
  std::optional<TopoDS_Shape> solid;
  withHelper([&](SolidHelper& helper) {
    solid = helper.makeWirePrism(binaryFace, binaryWire, height, timeoutMs);
  });
  return solid;
}

void SolidHelperPool::withHelper(const std::function<void(SolidHelper&)>& work)
{
  std::unique_ptr<SolidHelper> helper;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // A helper may have ended while it waited (killed from outside, say): such a one is no
    // helper, and its fillet would come back failed.
    while (!helper && !m_waiting.empty()) {
      helper = std::move(m_waiting.back());
      m_waiting.pop_back();
      if (!helper->isAlive())
        helper.reset();
    }
  }
  if (!helper)
    helper = std::make_unique<SolidHelper>(m_helperPath);
  // Runs without the lock, so other threads can use their own helpers meanwhile. With one helper
  // waiting and two callers at once, the second starts another, and two wait afterwards if both
  // still run.
  work(*helper);
  if (helper->isRunning()) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_waiting.push_back(std::move(helper));
  }
}

} // namespace geometry
