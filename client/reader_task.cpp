#include "client/reader_task.h"

#include <cstdint>
#include <string>

#include "client/handlers.h"
#include "client/trace.h"
#include "client/trace_line.h"
#include "protocol/protocol.h"

namespace client {

PacketOutcome handlePacket(ConnectionState& state, const ReaderEnvironment& env) {
  env.printLine("packet :");
  std::int32_t code = 0;
  const protocol::IoResult read = protocol::readInt32Le(state.reader, code);
  // A read that ended because start-up closed the connection must stay silent, and so must one
  // that succeeded just as the window closed.
  if (env.shutdownMark.load()) return PacketOutcome::StopQuiet;
  if (!read.ok()) {
    env.printLine(read.error);
    return PacketOutcome::StopReported;
  }
  env.printLine(TraceLine("packet received: ", code, ""));
  switch (code) {
    case protocol::SMessage:
      handleMessage(state);
      break;
    case protocol::SHistory:
      handleHistory(state);
      break;
    case protocol::SConfirmation:
      handleConfirmation(state, env);
      break;
    default:
      break;  // carries nothing: the next four bytes are the next type code
  }
  return PacketOutcome::Continue;
}

void handleConnection(ConnectionState& state, const ReaderEnvironment& env) {
  while (!env.shutdownMark.load()) {
    switch (handlePacket(state, env)) {
      case PacketOutcome::Continue:
        continue;
      case PacketOutcome::StopReported:
        env.printLine("connection closed");
        env.endProcess(1);
        return;
      case PacketOutcome::StopQuiet:
        return;
    }
  }
}

ReaderEnvironment processEnvironment(const std::atomic<bool>& shutdownMark, TraceOutput& trace) {
  return ReaderEnvironment{
      shutdownMark,
      [&trace](std::string_view line) { trace.add(line); },
      [&trace](int status) {
        trace.finish();
        endProcess(status);
      },
  };
}

}  // namespace client
