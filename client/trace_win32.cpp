#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "client/standard_stream.h"
#include "client/trace.h"

namespace client {

// The C runtime's unbuffered descriptor write goes out at once on a console, a file and a pipe
// alike (stdio would hold it back on a pipe).
std::ptrdiff_t writeSome(StandardStream stream, const char* data, std::size_t size) {
  const int fd = _fileno(stream == StandardStream::Output ? stdout : stderr);
  return _write(fd, data, static_cast<unsigned>(size));
}

void prepareStandardStreams() {
  // Text mode would turn each LF into CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace client
