// The process's trace output and its end. One implementation file per platform.
#pragma once

#include <string_view>

namespace client {

// `bytes` to standard output, unbuffered, in one write unless the system takes them in parts;
// out before this returns. Errors are ignored.
void writeStandardOutput(std::string_view bytes);
// `line` and a line feed, in the same way, to standard output or standard error.
void writeTraceLine(std::string_view line);
void writeErrorLine(std::string_view line);
// Ends the process at once with `status`, running no static destructors: the reader task may
// still be using objects that start-up owns.
[[noreturn]] void endProcess(int status);
// Readies standard output and standard error for byte-exact lines (no line-feed translation)
// whose failed writes cannot end the process (no SIGPIPE). Call first, before any thread starts.
void prepareStandardStreams();

}  // namespace client
