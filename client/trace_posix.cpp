#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "client/standard_stream.h"
#include "client/trace.h"

namespace client {

std::ptrdiff_t writeSome(StandardStream stream, const char* data, std::size_t size) {
  const int fd = stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
  ssize_t n;
  do {
    n = ::write(fd, data, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

void prepareStandardStreams() {
  // A trace line that cannot be written is dropped: a reader of standard output that went away
  // must not end the process through SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace client
