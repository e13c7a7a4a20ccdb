/*
 * Turns a program, its arguments, environment and descriptors into ready-made posix_spawn inputs
 * in the constructor, so that start only passes pointers on. The pointer arrays lead into byte
 * arrays the object owns, which therefore stay unchanged after construction. m_ready is set last
 * and decides whether start may spawn and whether the destructor has anything to release.
 */
#include "platform/ProcessLaunch.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

constexpr int signalsAtDefault[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };

// The pointers to the texts, ended by a null pointer, as spawning takes them.
std::vector<char*> pointersTo(std::vector<QByteArray>& texts)
{
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (QByteArray& text : texts)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

} // namespace

ProcessLaunch::ProcessLaunch(const QString& program, const QStringList& arguments,
                             const std::vector<ChildDescriptor>& descriptors,
                             const std::vector<QByteArray>& environment,
                             BrokenPipe brokenPipe)
  : m_environmentTexts(environment)
{
  m_texts.push_back(QFile::encodeName(program));
  for (const QString& argument : arguments)
    m_texts.push_back(argument.toLocal8Bit());
  // Taken once m_texts is complete, since the pointers lead into its entries. An empty environment
  // leaves m_environment empty, which start reads as a request for environ.
  m_arguments = pointersTo(m_texts);
  if (!m_environmentTexts.empty())
    m_environment = pointersTo(m_environmentTexts);

  if (posix_spawn_file_actions_init(&m_actions) != 0)
    return;
  if (posix_spawnattr_init(&m_attributes) != 0) {
    posix_spawn_file_actions_destroy(&m_actions);
    return;
  }
  // Each descriptor goes first to a number above all others involved and from there to its
  // place, so that no copy overwrites a descriptor a later one copies from.
  int highest = STDERR_FILENO;
  for (const ChildDescriptor& d : descriptors)
    highest = std::max({ highest, d.child, d.parent });
  // For child 3 from parent 5 and child 5 from parent 3, highest is 5: 5 is copied to 6 and 3 to
  // 7, then 6 to 3 and 7 to 5.
  int spare = highest + 1;
  std::vector<std::pair<int, int>> parked;
  for (const ChildDescriptor& d : descriptors) {
    if (d.parent == nullDevice)
      continue;
    posix_spawn_file_actions_adddup2(&m_actions, d.parent, spare);
    parked.emplace_back(spare++, d.child);
  }
  for (const auto& [from, to] : parked)
    posix_spawn_file_actions_adddup2(&m_actions, from, to);
  int highestChild = STDERR_FILENO;
  for (const ChildDescriptor& d : descriptors) {
    highestChild = std::max(highestChild, d.child);
    if (d.parent == nullDevice)
      posix_spawn_file_actions_addopen(&m_actions, d.child, "/dev/null", O_RDWR, 0);
  }
  // Of ours, the child keeps its standard descriptors and those it is given.
  for (int fd = STDERR_FILENO + 1; fd < highestChild; ++fd) {
    const bool given = std::any_of(descriptors.begin(), descriptors.end(),
                                   [fd](const ChildDescriptor& d) { return d.child == fd; });
    if (!given)
      posix_spawn_file_actions_addclose(&m_actions, fd);
  }
  // The parking numbers lie above every child number, so this closes them too.
  posix_spawn_file_actions_addclosefrom_np(&m_actions, highestChild + 1);

  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  // Exec resets caught signals by itself but keeps ignored ones ignored; naming them here covers
  // both.
  for (int signal : signalsAtDefault)
    sigaddset(&defaults, signal);
  if (brokenPipe == BrokenPipe::Default)
    sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&m_attributes, &none);
  posix_spawnattr_setsigdefault(&m_attributes, &defaults);
  posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  m_ready = true;
}

ProcessLaunch::~ProcessLaunch()
{
  // Not ready means the constructor returned early and left nothing initialised.
  if (!m_ready)
    return;
  posix_spawnattr_destroy(&m_attributes);
  posix_spawn_file_actions_destroy(&m_actions);
}

void ProcessLaunch::useArgumentBuffer(int index, char* text)
{
  // Index 0 is the program path and the last entry is the ending null pointer, so neither may be
  // replaced. With three arguments the size is 5 and indexes 1 to 3 pass.
  if (index >= 1 && std::size_t(index) + 1 < m_arguments.size())
    m_arguments[std::size_t(index)] = text;
}

pid_t ProcessLaunch::start(int* error) const
{
  pid_t pid = -1;
  // posix_spawn returns its error number instead of setting errno.
  const int failed =
    m_ready ? posix_spawn(&pid, m_arguments.front(), &m_actions, &m_attributes,
                          m_arguments.data(), m_environment.empty() ? environ : m_environment.data())
            : EINVAL;
  if (error)
    *error = failed;
  return failed == 0 ? pid : -1;
}

} // namespace platform
