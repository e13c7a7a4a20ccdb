/*
 * Reads requests from one descriptor through a buffer and writes each answer back to it before
 * reading the next. The reader hands out lines and counted bytes from the same buffer, with m_at
 * marking where the unread part starts.
 */
#include "platform/helperRequests.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace platform {
namespace {

constexpr std::size_t readChunk = 1 << 16;
// The longest request line; anything longer is not one.
constexpr std::size_t requestLineLimit = 256;

bool writeAll(int fd, const char* bytes, std::size_t size)
{
  while (size > 0) {
    // A write may take only part of the bytes, so the loop goes on with the rest.
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

} // namespace

std::optional<std::size_t> byteCount(const std::string& text)
{
  // Ten digits at most keep stoull from overflowing, and the digit test rejects the signs and
  // leading spaces it would accept.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return static_cast<std::size_t>(std::stoull(text));
}

HelperRequestReader::HelperRequestReader(int fd)
  : m_fd(fd)
{}

bool HelperRequestReader::fill()
{
  // Drops what was already handed out, so the buffer holds only unread bytes before it grows.
  if (m_at > 0) {
    m_buffer.erase(0, m_at);
    m_at = 0;
  }
  const std::size_t had = m_buffer.size();
  m_buffer.resize(had + readChunk);
  ssize_t n = 0;
  do
    n = ::read(m_fd, m_buffer.data() + had, readChunk);
  while (n < 0 && errno == EINTR);
  // Cuts the buffer back to what arrived; after a failed read the earlier unread bytes remain.
  m_buffer.resize(had + static_cast<std::size_t>(n > 0 ? n : 0));
  return n > 0;
}

bool HelperRequestReader::readLine(std::string& line)
{
  for (;;) {
    const std::size_t end = m_buffer.find('\n', m_at);
    if (end != std::string::npos) {
      line.assign(m_buffer, m_at, end - m_at);
      m_at = end + 1;
      return true;
    }
    // Stops input without a line end from growing the buffer for ever.
    if (m_buffer.size() - m_at > requestLineLimit || !fill())
      return false;
  }
}

std::optional<std::string> HelperRequestReader::readBytes(std::size_t count)
{
  // A count of 0 gives an empty string without reading.
  while (m_buffer.size() - m_at < count) {
    if (!fill())
      return std::nullopt;
  }
  std::string bytes(m_buffer, m_at, count);
  m_at += count;
  return bytes;
}

int serveHelperRequests(const HelperRequestHandler& handle, int unreadableExitCode)
{
  // The libraries' notices go to the diagnostic output; the channel carries answers alone.
  std::fflush(stdout);
  ::dup2(STDERR_FILENO, STDOUT_FILENO);
  // A program gone away is the end of the conversation, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  // One reader serves the whole loop, because it may already hold the start of the next request. A
  // handler must take exactly its own request's bytes, or the rest is read as the next line.
  HelperRequestReader input(helperChannelFd);
  std::string line;
  // readLine is false for a finished input and for a broken-off line alike; the bytes left over
  // tell them apart.
  while (input.readLine(line)) {
    const std::optional<HelperAnswer> answer = handle(line, input);
    if (!answer)
      return unreadableExitCode;
    const std::string head =
      std::to_string(answer->code) + ' ' + std::to_string(answer->bytes.size()) + '\n';
    if (!writeAll(helperChannelFd, head.data(), head.size()) ||
        !writeAll(helperChannelFd, answer->bytes.data(), answer->bytes.size()))
      return unreadableExitCode;
  }
  // Whatever is left unread is a request broken off.
  return input.readBytes(1) ? unreadableExitCode : 0;
}

} // namespace platform
