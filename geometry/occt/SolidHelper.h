#pragma once

#include "platform/HelperClient.h"
#include "geometry/occt/filletInHelper.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <optional>

namespace geometry {

// One run of the fillet helper program, making and rounding the solids of attachments one after
// another, so that its start is paid once. A helper works on one solid at a time; helpers run
// side by side. Use from one thread at a time.
class SolidHelper
{
public:
  // Starts the helper at `helperPath`; `isRunning` tells whether it started.
  explicit SolidHelper(const QString& helperPath);
  // Ends the helper (killed, whatever it is doing) and reaps it.
  ~SolidHelper();

  SolidHelper(const SolidHelper&) = delete;
  SolidHelper& operator=(const SolidHelper&) = delete;

  // Whether the helper runs and is ready for a fillet.
  bool isRunning() const;
  // Whether the helper still runs, looked at now: one that ended while it waited is not.
  bool isAlive();

  // `filletShapeEdgesAtRadiiInHelper` in this helper. Any outcome but Rounded and NotFitting ends
  // the helper: one that failed, timed out or was cancelled (killed at once then) is not trusted
  // with further solids.
  HelperFillet round(const QByteArray& binarySolid, bool allEdges, int firstRadius, int radiusCount,
                     const std::atomic_bool* cancelled = nullptr,
                     int timeoutMs = filletHelperTimeoutMs);

  // `geometry::makeWirePrism` of the face and the wire (`binaryShape` of each) in this helper: the
  // solid, or the null shape when there is none (a kernel error included, as in this process).
  // Nothing when the helper failed or timed out; it is ended then.
  std::optional<TopoDS_Shape> makeWirePrism(const QByteArray& binaryFace,
                                            const QByteArray& binaryWire, double height,
                                            int timeoutMs = filletHelperTimeoutMs);

private:
  // Sends the request and reads the answer: a solid (Rounded), none (NotFitting) or a failure.
  HelperFillet exchange(const QByteArray& request, const std::atomic_bool* cancelled,
                        int timeoutMs);

  platform::HelperClient m_helper;
};

} // namespace geometry
