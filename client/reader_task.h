// The reader task: reads each server message's type code, traces it and hands the message to
// its handler. Runs on its own thread for the life of the connection.
#pragma once

#include <atomic>
#include <functional>
#include <string_view>

#include "client/connection_state.h"
#include "client/trace_output.h"

namespace client {

// What the reader task needs besides the ConnectionState; the program passes the real
// trace output and process end, tests record them.
struct ReaderEnvironment {
  // Set by start-up after the loop returns (in the program, with the trace's refusal of lines).
  const std::atomic<bool>& shutdownMark;
  std::function<void(std::string_view line)> printLine;  // one whole trace line, no line feed
  std::function<void(int status)> endProcess;  // never returns in the program; may in tests
};

enum class PacketOutcome {
  Continue,      // a type code was read and its message handled
  StopReported,  // the type-code read failed before shutdown; its error text is printed
  StopQuiet,     // shutdown had begun when the read ended; nothing printed after "packet :"
};

// One message: its type code, its trace lines, its handler.
PacketOutcome handlePacket(ConnectionState& state, const ReaderEnvironment& env);

// The task's whole body. On a reported failure prints "connection closed" and calls
// env.endProcess(1); returns after that (for tests) and on the quiet end after shutdown.
void handleConnection(ConnectionState& state, const ReaderEnvironment& env);

// The program's environment: trace lines gathered into `trace`, which refuses them once start-up
// has set the mark through it, and the real end of the process, which first writes what is
// gathered. `trace` must outlive the task.
ReaderEnvironment processEnvironment(const std::atomic<bool>& shutdownMark, TraceOutput& trace);

}  // namespace client
