#pragma once

#include "platform/HelperClient.h"

#include <QByteArray>
#include <QString>

#include <TopoDS_Shape.hxx>

#include <atomic>
#include <optional>

namespace geometry {

// Time one request to the solid helper may take, in milliseconds; the slowest attachment takes
// well under a second.
constexpr int solidHelperTimeoutMs = 60000;

// How a request to the solid helper ended: with a solid (Made); without one, the kernel saying
// so (NoSolid: no radius fits, or no prism comes out); with the helper failing in any other way
// (it could not start, crashed, timed out or gave back no solid); or cancelled.
struct HelperSolid
{
  enum Outcome
  {
    Made,
    NoSolid,
    Failed,
    Cancelled,
  };
  Outcome outcome = Failed;
  TopoDS_Shape solid;
};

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

  // `filletShapeEdgesAtRadiiInHelper` in this helper. Any outcome but Made and NoSolid ends the
  // helper: one that failed, timed out or was cancelled (killed at once then) is not trusted with
  // further solids.
  HelperSolid round(const QByteArray& binarySolid, bool allEdges, int firstRadius, int radiusCount,
                    const std::atomic_bool* cancelled = nullptr,
                    int timeoutMs = solidHelperTimeoutMs);

  // `geometry::makeWirePrism` of the face and the wire (`binaryShape` of each) in this helper: the
  // solid, or the null shape when there is none (a kernel error included, as in this process).
  // Nothing when the helper failed or timed out; it is ended then.
  std::optional<TopoDS_Shape> makeWirePrism(const QByteArray& binaryFace,
                                            const QByteArray& binaryWire, double height,
                                            int timeoutMs = solidHelperTimeoutMs);

private:
  // Sends the request and reads the answer: a solid (Made), none (NoSolid) or a failure.
  HelperSolid exchange(const QByteArray& request, const std::atomic_bool* cancelled, int timeoutMs);

  platform::HelperClient m_helper;
};

} // namespace geometry
