// The process's trace output and its end. One implementation file per platform.
#pragma once

#include <string_view>

namespace client {

// `line` and a line feed to standard output in one unbuffered write, so lines from different
// moments never mix and every line printed is out before the process ends. Errors are ignored.
void writeTraceLine(std::string_view line);
// The same on standard error.
void writeErrorLine(std::string_view line);
// Ends the process at once with `status`, running no static destructors: the reader task may
// still be using objects that start-up owns.
[[noreturn]] void endProcess(int status);
// Readies standard output and standard error for byte-exact lines (no line-feed translation)
// whose failed writes cannot end the process (no SIGPIPE). Call first, before any thread starts.
void prepareStandardStreams();

}  // namespace client
