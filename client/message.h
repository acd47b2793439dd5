// One line of the chat and its state.
#pragma once

#include <cstdint>
#include <string>

namespace client {

using MState = std::int64_t;
inline constexpr MState MStatePending = 0;    // sent by this client, not yet confirmed
inline constexpr MState MStateConfirmed = 1;  // confirmed by the server, or received from it

struct Message {
  std::string sender;
  std::string content;
  MState state = MStatePending;
};

}  // namespace client
