// The chat view's model (the user name, the message store and the pending-id list), the plain
// steps that change it, and the three operations that bind those steps to the widgets that show
// the model and to the writer that sends.
//
// Threads: a ChatModel is touched on the UI thread only. The reader task reaches it solely
// through appendMessages and updateMessageState (ui_hand_off.h), which hand their whole work to
// the UI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/message.h"
#include "client/message_store.h"
#include "protocol/buffered_writer.h"
#include "toolkit/widgets.h"

namespace client {

struct ChatModel {
  std::string userName;  // empty until the user has logged in
  // Store index = row index. Only grows; a stored message changes only its state.
  MessageStore store;
  // Position = message id, value = store index of the message sent with that id. Only grows.
  // Store indices are as wide as the store can grow; only the id is 32-bit, as on the wire.
  std::vector<std::size_t> pendingIds;
};

// Stores `content` from the current user name as pending and records its store index under the
// next message id, which it returns. The id stays 32-bit signed as on the wire; 2^31 submissions
// are out of reach.
inline std::int32_t recordSubmission(ChatModel& model, std::string_view content) {
  const auto messageId = static_cast<std::int32_t>(model.pendingIds.size());
  const std::size_t storeIndex = model.store.size();
  model.store.append(model.userName, content, MStatePending);
  model.pendingIds.push_back(storeIndex);
  return messageId;
}

// Appends a message that the server delivered, its state included.
inline void appendMessage(ChatModel& model, const Message& message) {
  model.store.append(message.sender, message.content, message.state);
}

// Gives the message sent with `messageId` the state and returns its store index, the row to
// redraw. An id outside [0, pendingIds.size()), negative included, changes nothing.
inline std::optional<std::size_t> applyState(ChatModel& model, std::int32_t messageId,
                                             MState state) {
  if (messageId < 0 || static_cast<std::size_t>(messageId) >= model.pendingIds.size()) {
    return std::nullopt;
  }
  const std::size_t storeIndex = model.pendingIds[static_cast<std::size_t>(messageId)];
  if (storeIndex >= model.store.size()) return std::nullopt;  // never read past the store
  model.store[storeIndex].setState(state);
  return storeIndex;
}

// The message entry's submit handler; UI thread. Stores and records the message before it is
// written (a confirmation can only name an id already recorded), redraws the list, sends the
// message with its id (written and flushed before this returns), then empties the entry.
void submitMessage(ChatModel& model, toolkit::List& list, protocol::BufferedWriter& writer,
                   toolkit::Entry& entry, const std::string& text);

}  // namespace client
