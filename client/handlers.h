// Handlers of the server's messages, called on the reader task after the type code has been
// read. Each reads its message's fields from state.reader and reports through the callbacks.
#pragma once

#include "client/connection_state.h"
#include "client/reader_task.h"

namespace client {

// A chat message: sender, content; appended as confirmed.
void handleMessage(ConnectionState& state);
// A count, then that many chat-message bodies, each handled as a chat message. Stops after the
// body in which a read failed: that body is appended with what came, no later one is read.
void handleHistory(ConnectionState& state);
// A message id, passed on unchanged; then its trace line unless shutdown has begun.
void handleConfirmation(ConnectionState& state, const ReaderEnvironment& env);

}  // namespace client
