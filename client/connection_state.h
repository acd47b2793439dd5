// What the reader task is given. Start-up owns it; only `incoming` changes once the task runs.
#pragma once

#include <cstdint>
#include <functional>

#include "client/message.h"
#include "protocol/buffered_reader.h"

namespace client {

struct ConnectionState {
  protocol::BufferedReader& reader;  // used by the reader task alone
  // Both are called on the reader task; they hand their work to the UI thread. appendMessages
  // copies what it keeps of the message.
  std::function<void(std::int32_t messageId, MState state)> updateMessageState;
  std::function<void(const Message& message)> appendMessages;
  // The reader task's: each message is read into it in turn, so its texts reuse their memory.
  Message incoming = {};
};

}  // namespace client
