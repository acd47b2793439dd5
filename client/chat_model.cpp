/*
 * Stores and records the message before writing it, so any confirmation names a recorded id; then
 * redraws, sends and empties the entry.
 */
#include "client/chat_model.h"

#include "protocol/protocol.h"

namespace client {

void submitMessage(ChatModel& model, toolkit::List& list, protocol::BufferedWriter& writer,
                   toolkit::Entry& entry, const std::string& text) {
  const std::int32_t messageId = recordSubmission(model, text);
  list.refresh();
  protocol::WriteCMessage(writer, text, messageId);
  entry.setText("");
  entry.refresh();
}

}  // namespace client
