#pragma once

#include "geometry/BoundaryList.h"
#include "platform/HelperClient.h"

#include <osg/Geode>
#include <osg/Vec4f>
#include <osg/ref_ptr>

#include <QString>

#include <atomic>
#include <optional>
#include <vector>

// File name of the gum piece helper program, expected beside the running executable.
constexpr const char* printGumHelperFileName = "sorvane-printgum";

// Time one piece in the helper may take, in milliseconds; the costliest takes well under a second.
constexpr int printGumHelperTimeoutMs = 60000;

// The helper beside the running executable; empty without a QCoreApplication or when there is no
// such program.
QString printGumHelperPath();

// One gum piece helper (`sorvane-printgum`) serving the printable gum pieces of one print
// worker, piece after piece: the workers' kernel work then runs in processes of their own, which
// share no lock. Use from one thread at a time.
class PrintGumHelper
{
public:
  // Starts the helper at `helperPath`; none runs when it is empty or cannot be started. Setting
  // `cancelled` (from any thread) ends the helper, also in the middle of a piece: that piece and
  // the later ones are built where the helper was asked from.
  explicit PrintGumHelper(const QString& helperPath, const std::atomic_bool* cancelled = nullptr);
  // Tells the log when the helper built none of the pieces it was given.
  ~PrintGumHelper();

  PrintGumHelper(const PrintGumHelper&) = delete;
  PrintGumHelper& operator=(const PrintGumHelper&) = delete;

  bool isRunning() const { return m_helper.isRunning(); }

  // `geometry::createPrintGumSurface` of the rows and cuts, built in the helper: the piece, or
  // null when the rows span no surface. Nothing when the helper did not build it: it is not
  // running, the kernel failed on the piece, or it crashed, answered nonsense or took longer
  // than `timeoutMs`; the last three end the helper, and later pieces get nothing at once, as
  // they do once cancelled.
  std::optional<osg::ref_ptr<osg::Geode>> build(const geometry::BoundaryList& boundaries,
                                                const std::vector<osg::Vec4f>& cuts,
                                                int timeoutMs = printGumHelperTimeoutMs);

  // How many pieces the helper built (or found empty) so far.
  int builtCount() const { return m_built; }

private:
  // The piece as the helper answers; nothing when it did not build it or was cancelled.
  std::optional<osg::ref_ptr<osg::Geode>> buildInHelper(const geometry::BoundaryList& boundaries,
                                                        const std::vector<osg::Vec4f>& cuts,
                                                        int timeoutMs);

  platform::HelperClient m_helper;
  const std::atomic_bool* m_cancelled = nullptr;
  int m_built = 0;
  int m_notBuilt = 0;
};
