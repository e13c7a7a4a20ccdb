#pragma once

#include "geometry/BoundaryList.h"

#include <osg/Geode>
#include <osg/Vec4f>
#include <osg/ref_ptr>

#include <QDeadlineTimer>
#include <QString>

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// File name of the gum piece helper program, expected beside the running executable.
constexpr const char* gumPieceHelperFileName = "sorvane-gumpiece";

// Time one piece in the helper may take, in milliseconds; the costliest takes well under a second.
constexpr int gumPieceHelperTimeoutMs = 60000;

// The helper beside the running executable; empty without a QCoreApplication or when there is no
// such program.
QString gumPieceHelperPath();

// One gum piece helper (`sorvane-gumpiece`) serving the printable gum pieces of one print
// worker, piece after piece: the workers' kernel work then runs in processes of their own, which
// share no lock. It talks over a socket that no other child inherits, so it sees the end of its
// input and exits when this object or the whole program goes away. Use from one thread at a time.
class GumPieceHelper
{
public:
  // Starts the helper at `helperPath`; none runs when it is empty or cannot be started.
  explicit GumPieceHelper(const QString& helperPath);
  // Ends the helper (killed, whatever it is doing) and reaps it.
  ~GumPieceHelper();

  GumPieceHelper(const GumPieceHelper&) = delete;
  GumPieceHelper& operator=(const GumPieceHelper&) = delete;

  bool isRunning() const { return m_pid > 0; }

  // `geometry::createPrintGumSurface` of the rows and cuts, built in the helper: the piece, or
  // null when the rows span no surface. Nothing when the helper did not build it: it is not
  // running, the kernel failed on the piece, or it crashed, answered nonsense or took longer
  // than `timeoutMs`; the last three end the helper, and later pieces get nothing at once.
  std::optional<osg::ref_ptr<osg::Geode>> build(const geometry::BoundaryList& boundaries,
                                                const std::vector<osg::Vec4f>& cuts,
                                                int timeoutMs = gumPieceHelperTimeoutMs);

private:
  // Sends all of `bytes`; false when the helper is gone or the deadline passed.
  bool send(const std::string& bytes, const QDeadlineTimer& deadline);
  // Adds what the helper says to `m_answer` until `whole` holds; false as `send`.
  bool receive(const std::function<bool()>& whole, const QDeadlineTimer& deadline);
  // Waits until `events` may happen on the socket; false when the deadline passed first.
  bool wait(short events, const QDeadlineTimer& deadline) const;
  // Kills and reaps the helper.
  void end();

  pid_t m_pid = -1;
  int m_socket = -1;
  std::string m_answer;
};
