#include "client/handlers.h"

#include <string>
#include <utility>

#include "protocol/protocol.h"

namespace client {

namespace {

Message readBody(protocol::BufferedReader& reader) {
  Message message;
  message.sender = protocol::ReadString(reader);
  message.content = protocol::ReadString(reader);
  message.state = MStateConfirmed;
  return message;
}

}  // namespace

void handleMessage(ConnectionState& state) {
  state.appendMessages(readBody(state.reader));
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
  env.printLine("message " + std::to_string(id) + " confirmed");
}

}  // namespace client
