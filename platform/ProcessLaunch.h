#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <spawn.h>
#include <vector>

namespace platform {

// A descriptor the child gets: `child` is its number there; `parent` is the descriptor of this
// process it copies, or `nullDevice` for /dev/null.
struct ChildDescriptor
{
  int child;
  int parent;
};
constexpr int nullDevice = -1;

// A program made ready to start: its path, arguments, environment, descriptors and signal state
// are prepared ahead, so that starting it allocates nothing and takes no lock, which a crash
// handler may rely on (glibc's posix_spawn clones without fork handlers). The child gets the
// descriptors it is given and no other of ours, starts with no signal blocked and with the fatal
// signals at their default, whatever the starting thread holds back. Spawned rather than forked:
// a fork would copy the page tables of the whole program, which costs more than a short helper's
// whole work once a case is open.
class ProcessLaunch
{
public:
  // What a broken pipe does in the child: end it (the default), or what it does in this program
  // (which ignores it once it has used the network).
  enum class BrokenPipe
  {
    Default,
    AsHere,
  };

  // `environment` as "NAME=value" entries; empty: this program's environment.
  ProcessLaunch(const QString& program, const QStringList& arguments,
                const std::vector<ChildDescriptor>& descriptors,
                const std::vector<QByteArray>& environment = {},
                BrokenPipe brokenPipe = BrokenPipe::Default);
  ~ProcessLaunch();
  ProcessLaunch(const ProcessLaunch&) = delete;
  ProcessLaunch& operator=(const ProcessLaunch&) = delete;

  // Whether it can be started at all (the preparation succeeded).
  bool isReady() const { return m_ready; }

  // Has argument `index` (1 is the first after the program) read from `text` from now on, a
  // buffer the caller fills before each start and keeps while starts may happen.
  void useArgumentBuffer(int index, char* text);

  // Starts the program: its process id, or -1 with the reason in `error` (an errno value).
  pid_t start(int* error = nullptr) const;

private:
  std::vector<QByteArray> m_texts;
  std::vector<char*> m_arguments;
  std::vector<QByteArray> m_environmentTexts;
  std::vector<char*> m_environment;
  posix_spawn_file_actions_t m_actions;
  posix_spawnattr_t m_attributes;
  bool m_ready = false;
};

} // namespace platform
