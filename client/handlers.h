// Handlers of the server's messages, called on the reader task after the type code has been
// read. Each reads its message's fields from state.reader and reports through the callbacks.
#pragma once

#include "client/connection_state.h"
#include "client/reader_task.h"

namespace client {

// A chat message: sender, content; appended as confirmed.
void handleMessage(ConnectionState& state);
// A count, then that many chat-message bodies. Stops at the first read that fails: the body it
// cut short is not appended, nor any after it.
void handleHistory(ConnectionState& state);
// A message id, passed on unchanged; then its trace line unless shutdown has begun.
void handleConfirmation(ConnectionState& state, const ReaderEnvironment& env);

}  // namespace client
