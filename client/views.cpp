/*
 * Builds the window's widget trees and the handler that moves from the log-in view to the chat
 * view. The builders only nest the widgets handed to them, so the entries, button and list stay
 * the same objects start-up holds. submitUsername joins them: it keeps the name, swaps the
 * window's content and writes the log-in.
 */
#include "client/views.h"

#include <utility>
#include <vector>

#include "protocol/protocol.h"

namespace client {

std::shared_ptr<toolkit::Widget> newLoginView(std::shared_ptr<toolkit::Entry> userNameEntry) {
  auto top = std::make_shared<toolkit::Spacer>();
  auto prompt = std::make_shared<toolkit::Label>("enter username:");
  auto bottom = std::make_shared<toolkit::Spacer>();
  auto box = std::make_shared<toolkit::VBox>(std::vector<std::shared_ptr<toolkit::Widget>>{
      std::move(top), std::move(prompt), std::move(userNameEntry), std::move(bottom)});
  return std::make_shared<toolkit::Padded>(std::move(box));
}

std::shared_ptr<toolkit::Widget> newInputRow(std::shared_ptr<toolkit::Entry> messageEntry,
                                             std::shared_ptr<toolkit::Button> updateButton) {
  // As the two layouts here show, Border's slots run top, bottom, left, right, then centre: the
  // button takes the right and the entry the centre.
  return std::make_shared<toolkit::Border>(nullptr, nullptr, nullptr, std::move(updateButton),
                                           std::move(messageEntry));
}

std::shared_ptr<toolkit::Widget> newChatView(std::shared_ptr<toolkit::Widget> inputRow,
                                             std::shared_ptr<toolkit::List> list) {
  return std::make_shared<toolkit::Border>(nullptr, std::move(inputRow), nullptr, nullptr,
                                           std::move(list));
}

void submitUsername(std::string& userName, toolkit::Window& window,
                    const std::shared_ptr<toolkit::Widget>& inputRow,
                    const std::shared_ptr<toolkit::List>& list, protocol::BufferedWriter& writer,
                    const std::string& text) {
  // The name is kept before anything else, so it stands even if the log-in write fails.
  userName = text;
  window.setContent(newChatView(inputRow, list));
  // The chat view is up before the log-in goes out, whatever the write does.
  protocol::WriteCLogin(writer, userName);
}

void onUpdateTapped() {}

}  // namespace client
