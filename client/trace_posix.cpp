#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "client/trace.h"

namespace client {

namespace {

void writeLine(int fd, std::string_view line) {
  std::string whole;
  whole.reserve(line.size() + 1);
  whole.append(line);
  whole.push_back('\n');
  const char* next = whole.data();
  std::size_t left = whole.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, next, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere to report it
    next += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void writeTraceLine(std::string_view line) {
  writeLine(STDOUT_FILENO, line);
}

void writeErrorLine(std::string_view line) {
  writeLine(STDERR_FILENO, line);
}

void endProcess(int status) {
  std::_Exit(status);
}

void prepareStandardStreams() {}

}  // namespace client
