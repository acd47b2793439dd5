#include "client/handlers.h"

#include <string>
#include <utility>

#include "client/trace_line.h"
#include "protocol/protocol.h"

namespace client {

namespace {

// A text longer than this does not keep its memory for the next message: one huge message must
// not hold that much for the rest of the run.
constexpr std::size_t kMostKept = 64 * 1024;

void releaseIfLarge(std::string& text) {
  if (text.capacity() > kMostKept) std::string().swap(text);
}

}  // namespace

void handleMessage(ConnectionState& state) {
  Message& message = state.incoming;
  protocol::ReadString(state.reader, message.sender);
  protocol::ReadString(state.reader, message.content);
  message.state = MStateConfirmed;
  state.appendMessages(message);
  releaseIfLarge(message.sender);
  releaseIfLarge(message.content);
}

void handleHistory(ConnectionState& state) {
  const std::int32_t count = protocol::ReadInt32(state.reader);
  for (std::int32_t i = 0; i < count; ++i) {
    handleMessage(state);
    // Every read after a failed one fails at once: a huge count would otherwise append that many
    // empty messages. The body the failure cut short is appended like a single message.
    if (state.reader.failed()) return;
  }
}

void handleConfirmation(ConnectionState& state, const ReaderEnvironment& env) {
  const std::int32_t id = protocol::ReadInt32(state.reader);
  state.updateMessageState(id, MStateConfirmed);
  if (env.shutdownMark.load()) return;
  env.printLine(TraceLine("message ", id, " confirmed"));
}

}  // namespace client
