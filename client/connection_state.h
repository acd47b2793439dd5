// What the reader task is given. Start-up owns it; it does not change once the task runs.
#pragma once

#include <cstdint>
#include <functional>

#include "client/message.h"
#include "protocol/buffered_reader.h"

namespace client {

struct ConnectionState {
  protocol::BufferedReader& reader;  // used by the reader task alone
  // Both are called on the reader task; they hand their work to the UI thread.
  std::function<void(std::int32_t messageId, MState state)> updateMessageState;
  std::function<void(Message message)> appendMessages;
};

}  // namespace client
