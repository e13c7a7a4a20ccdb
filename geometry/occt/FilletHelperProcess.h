#pragma once

#include "geometry/occt/filletInHelper.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>

namespace geometry {

// One fillet helper serving fillet after fillet (the helper's "serve" mode), so that its start
// is paid once; it also makes the solids of attachments. A helper works on one solid at a time;
// helpers run side by side. It talks over a
// socket that no other child inherits, so it sees the end of its input and exits when this object
// or the whole program goes away. Use from one thread at a time.
class FilletHelperProcess
{
public:
  // Starts the helper at `helperPath`; `isRunning` tells whether it started.
  explicit FilletHelperProcess(const QString& helperPath);
  // Ends the helper (killed, whatever it is doing) and reaps it.
  ~FilletHelperProcess();

  FilletHelperProcess(const FilletHelperProcess&) = delete;
  FilletHelperProcess& operator=(const FilletHelperProcess&) = delete;

  // Whether the helper runs and is ready for a fillet.
  bool isRunning() const;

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
  enum class Io
  {
    Done,
    Closed,
    TimedOut,
    Cancelled,
  };
  // Sends the request and reads the answer: a solid (Rounded), none (NotFitting) or a failure.
  HelperFillet exchange(const QByteArray& request, const std::atomic_bool* cancelled,
                        int timeoutMs);
  // Sends all of `bytes`.
  Io send(const QByteArray& bytes, const std::atomic_bool* cancelled,
          const QDeadlineTimer& deadline);
  // Adds what the helper says to `m_answer` until `whole` holds.
  Io receive(const std::function<bool()>& whole, const std::atomic_bool* cancelled,
             const QDeadlineTimer& deadline);
  // Waits until `events` may happen on the socket, the deadline passes or the caller cancels.
  Io wait(short events, const std::atomic_bool* cancelled, const QDeadlineTimer& deadline) const;
  // Reads the rest of the answer whose first line, in `m_answer`, ends at `lineEnd`.
  HelperFillet answer(std::size_t lineEnd, const std::atomic_bool* cancelled,
                      const QDeadlineTimer& deadline);
  // Kills and reaps the helper; gives `outcome`.
  HelperFillet::Outcome end(HelperFillet::Outcome outcome);

  pid_t m_pid = -1;
  int m_socket = -1;
  std::string m_answer;
};

} // namespace geometry
