/*
 * Lends helper processes to callers and keeps those still running for later calls. `round` and
 * `makeWirePrism` each pass `withHelper` a lambda that stores its result in a local variable; this
 * works because the lambda has run by the time `withHelper` returns. The lock covers only the list
 * of idle helpers, so calls made at the same time each work with a helper of their own.
 */
#include "geometry/occt/FilletHelperPool.h"

#include "geometry/occt/FilletHelperProcess.h"

#include <Standard_Failure.hxx>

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
  HelperFillet fillet;
  withHelper([&](FilletHelperProcess& helper) {
    fillet = helper.round(binarySolid, allEdges, firstRadius, radiusCount, cancelled, timeoutMs);
  });
  return fillet;
}

std::optional<TopoDS_Shape> FilletHelperPool::makeWirePrism(const TopoDS_Shape& face,
                                                            const TopoDS_Shape& wire, double height,
                                                            int timeoutMs)
{
  QByteArray binaryFace;
  QByteArray binaryWire;
  // Both shapes are written before a helper is borrowed, so a failure here ends the call without
  // occupying or starting one.
  try {
    binaryFace = binaryShape(face);
    binaryWire = binaryShape(wire);
  } catch (const Standard_Failure& failure) {
    qWarning("Attachment solid not written: %s", failure.GetMessageString());
    return std::nullopt;
  }
  std::optional<TopoDS_Shape> solid;
  withHelper([&](FilletHelperProcess& helper) {
    solid = helper.makeWirePrism(binaryFace, binaryWire, height, timeoutMs);
  });
  return solid;
}

// A new helper is made only when none is idle, so the number kept follows the most calls that ran
// at once.
void FilletHelperPool::withHelper(const std::function<void(FilletHelperProcess&)>& work)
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
  work(*helper);
  // A helper that has stopped is not put back: it is destroyed on leaving, as it also is when
  // `work` throws, and a later call makes a new one if none is idle.
  if (helper->isRunning()) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_waiting.push_back(std::move(helper));
  }
}

} // namespace geometry
