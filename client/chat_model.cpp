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

void appendMessages(const PostToUi& postToUi, ChatModel& model, toolkit::List& list,
                    Message message) {
  postToUi([&model, &list, message = std::move(message)]() mutable {
    appendMessage(model, std::move(message));
    list.refresh();
  });
}

void updateMessageState(const PostToUi& postToUi, ChatModel& model, toolkit::List& list,
                        std::int32_t messageId, MState state) {
  postToUi([&model, &list, messageId, state] {
    if (const auto row = applyState(model, messageId, state)) {
      list.refreshItem(static_cast<std::int64_t>(*row));
    }
  });
}

}  // namespace client
