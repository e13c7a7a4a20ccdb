#pragma once

// The helper programs' side of their conversation with the program, kept free of Qt: the helpers
// compile this source on its own and link no Qt.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// The descriptor a served helper reads its requests from and writes its answers to. Its standard
// output belongs to the libraries' notices and goes to the diagnostic output.
constexpr int helperChannelFd = 3;

// The whole decimal byte count in `text` (at most ten digits), when it is one.
std::optional<std::size_t> byteCount(const std::string& text);

// The requests as a helper reads them: a line, then as many bytes as the line says.
class HelperRequestReader
{
public:
  explicit HelperRequestReader(int fd);

  // The next line without its end; false at the end of the input (or when it breaks off).
  bool readLine(std::string& line);
  // The next `count` bytes; nothing when the input ends first.
  std::optional<std::string> readBytes(std::size_t count);

private:
  // Reads more into the buffer; false at the end of the input or on an error.
  bool fill();

  int m_fd;
  std::string m_buffer;
  std::size_t m_at = 0;
};

// An answer: a line "CODE SIZE" and then SIZE bytes.
struct HelperAnswer
{
  int code = 0;
  std::string bytes;
};

// The answer to the request whose first line is given; the handler reads the request's bytes from
// the reader. Nothing when the request cannot be read: the helper then ends.
using HelperRequestHandler =
  std::function<std::optional<HelperAnswer>(const std::string& line, HelperRequestReader& input)>;

// The request loop of a helper program: points standard output at the diagnostic output, then
// answers request after request on `helperChannelFd` until its end. The helper's exit code: 0 at
// the end of the input, `unreadableExitCode` on a request that cannot be read or an answer that
// cannot be sent.
int serveHelperRequests(const HelperRequestHandler& handle, int unreadableExitCode);

} // namespace platform
