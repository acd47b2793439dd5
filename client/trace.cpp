/*
 * Writes trace and error lines to the standard streams through writeSome, repeating until every
 * byte is taken or a write fails.
 */
#include "client/trace.h"

#include <cstdlib>
#include <string>

#include "client/standard_stream.h"

namespace client {

namespace {

void writeAll(StandardStream stream, std::string_view bytes) {
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const std::ptrdiff_t n = writeSome(stream, next, left);
    if (n <= 0) return;  // nowhere to report it
    next += n;
    left -= static_cast<std::size_t>(n);
  }
}

void writeLine(StandardStream stream, std::string_view line) {
  std::string whole;
  // The line and its line feed are joined first, so they go out in one write wherever the system
  // takes it whole.
  whole.reserve(line.size() + 1);
  whole.append(line);
  whole.push_back('\n');
  writeAll(stream, whole);
}

}  // namespace

void writeStandardOutput(std::string_view bytes) {
  writeAll(StandardStream::Output, bytes);
}

void writeTraceLine(std::string_view line) {
  writeLine(StandardStream::Output, line);
}

void writeErrorLine(std::string_view line) {
  writeLine(StandardStream::Error, line);
}

void endProcess(int status) {
  std::_Exit(status);
}

}  // namespace client
