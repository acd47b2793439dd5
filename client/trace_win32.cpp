#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "client/trace.h"

namespace client {

namespace {

// One _write for the whole line: the C runtime's unbuffered descriptor write, which goes out at
// once on a console, a file and a pipe alike (stdio would hold it back on a pipe).
void writeLine(int fd, std::string_view line) {
  std::string whole;
  whole.reserve(line.size() + 1);
  whole.append(line);
  whole.push_back('\n');
  const char* next = whole.data();
  std::size_t left = whole.size();
  while (left > 0) {
    const int n = _write(fd, next, static_cast<unsigned>(left));
    if (n <= 0) return;  // nowhere to report it
    next += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void writeTraceLine(std::string_view line) {
  writeLine(_fileno(stdout), line);
}

void writeErrorLine(std::string_view line) {
  writeLine(_fileno(stderr), line);
}

void endProcess(int status) {
  std::_Exit(status);
}

void prepareStandardStreams() {
  // Text mode would turn each LF into CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace client
