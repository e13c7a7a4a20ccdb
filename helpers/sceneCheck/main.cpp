// Reads "ive" scene bytes from standard input in a process of its own, so that a reader fault on
// damaged bytes (a crash, an endless loop, an unbounded allocation) ends only this process. The
// exit code says whether a scene node came back (sceneCheckExitCode.h).
#include "helpers/sceneCheck/sceneCheckExitCode.h"

#include <osgDB/ReaderWriter>
#include <osgDB/Registry>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <istream>
#include <memory>
#include <new>
#include <streambuf>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>

// The address sanitizer reserves terabytes of address space for its own books, so no allocation
// would fit under the limit; its own limits bound the reader instead.
extern "C" const char* __asan_default_options()
{
  return "hard_rss_limit_mb=2048:max_allocation_size_mb=2048:allocator_may_return_null=1";
}
#endif

namespace {

// Address space the reader may use, in bytes. A sound case scene needs a small part of it; a size
// field flipped into billions then fails its allocation here instead of exhausting the machine.
constexpr rlim_t maxAddressSpaceBytes = 2ULL * 1024 * 1024 * 1024;

// Chunk in which standard input is read, in bytes.
constexpr std::size_t readChunkBytes = 1024 * 1024;
// Room kept for the bytes before the first read: a case scene fits, so the buffer neither moves
// nor touches more memory than the bytes need; pages never written cost nothing.
constexpr std::size_t expectedSceneBytes = 64 * 1024 * 1024;
// Pipe capacity asked for on standard input: with the default 64 KiB the program and the checker
// hand the processor to each other for every 64 KiB, and on a busy machine each hand-over waits.
constexpr int inputPipeBytes = 1024 * 1024;

#ifdef __SANITIZE_ADDRESS__
bool limitAddressSpace()
{
  return true;
}

// The address sanitizer's operator new ends the process on an allocation it cannot serve rather
// than throw std::bad_alloc, whatever allocator_may_return_null says. Such an end is the memory
// limit refusing the scene, as the bad_alloc is in other builds; any other finding still ends the
// checker as the sanitizer decides.
bool allocationRefused = false;

void noteSanitizerReport(const char* report)
{
  allocationRefused =
    std::strstr(report, "out-of-memory") || std::strstr(report, "allocation-size-too-big");
}

void endAsRefusedOnAllocation()
{
  if (allocationRefused)
    std::_Exit(app::sceneCheckRefused);
}

void refuseUnservedAllocations()
{
  __asan_set_error_report_callback(noteSanitizerReport);
  __sanitizer_set_death_callback(endAsRefusedOnAllocation);
}
#else
void refuseUnservedAllocations() {}

bool limitAddressSpace()
{
  rlimit limit{};
  limit.rlim_cur = maxAddressSpaceBytes;
  limit.rlim_max = maxAddressSpaceBytes;
  return setrlimit(RLIMIT_AS, &limit) == 0;
}
#endif

// All of standard input, read in chunks through stdio: a stream iterator over std::cin goes byte
// by byte and costs a noticeable part of the check on a large scene. A pipe that keeps its
// default size, or input that is no pipe, only reads more slowly. The chunks are read straight
// into the buffer's room: filling it with zeros first would touch every page twice.
class StandardInput
{
public:
  StandardInput()
  {
    fcntl(STDIN_FILENO, F_SETPIPE_SZ, inputPipeBytes);
    std::size_t room = expectedSceneBytes;
    m_bytes.reset(static_cast<char*>(std::malloc(room)));
    for (;;) {
      if (!m_bytes)
        throw std::bad_alloc();
      if (m_size + readChunkBytes > room) {
        room *= 2;
        m_bytes.reset(static_cast<char*>(std::realloc(m_bytes.release(), room)));
        continue;
      }
      const std::size_t got = std::fread(m_bytes.get() + m_size, 1, readChunkBytes, stdin);
      m_size += got;
      if (got < readChunkBytes)
        break;
    }
  }

  char* data() const { return m_bytes.get(); }
  std::size_t size() const { return m_size; }

private:
  struct Free
  {
    void operator()(char* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<char, Free> m_bytes;
  std::size_t m_size = 0;
};

// The read bytes as the reader's stream, borrowed rather than copied.
class BorrowedBuffer : public std::streambuf
{
public:
  explicit BorrowedBuffer(const StandardInput& bytes)
  {
    setg(bytes.data(), bytes.data(), bytes.data() + bytes.size());
  }
};

} // namespace

int main()
{
  // Without the limit the check would not be a check: fail rather than read unbounded.
  if (!limitAddressSpace()) {
    std::perror("sorvane-scenecheck: setrlimit");
    return EXIT_FAILURE;
  }
  refuseUnservedAllocations();
  try {
    // The plugin is loaded before the bytes are waited for: the program may start the checker
    // ahead of them.
    osgDB::ReaderWriter* reader = osgDB::Registry::instance()->getReaderWriterForExtension("ive");
    if (!reader)
      return app::sceneCheckNoReader;
    // The program reads the bytes from memory, so the check does the same rather than streaming.
    const StandardInput bytes;
    if (bytes.size() == 0)
      return app::sceneCheckRefused;
    BorrowedBuffer buffer(bytes);
    std::istream stream(&buffer);
    osgDB::ReaderWriter::ReadResult result = reader->readNode(stream);
    // A cut-off scene reads as success without a node: the node decides, not the flag. The
    // process ends here without freeing the scene node by node, which takes a good part of the
    // time the read took; the program waits for this exit.
    std::_Exit(result.getNode() ? app::sceneCheckNodeRead : app::sceneCheckRefused);
  } catch (const std::bad_alloc&) {
    std::fputs("sorvane-scenecheck: scene needs more memory than allowed\n", stderr);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "sorvane-scenecheck: %s\n", error.what());
  } catch (...) {
    std::fputs("sorvane-scenecheck: unknown failure in the \"ive\" reader\n", stderr);
  }
  return app::sceneCheckRefused;
}
