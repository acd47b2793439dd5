/*
 * Turns a stored message into what a list row shows, and builds and fills the rows that the
 * message list reuses.
 */
#include "client/rows.h"

#include "toolkit/line_text.h"
#include "toolkit/widgets.h"

namespace client {

std::string rowText(const StoredMessage& message) {
  return toolkit::lineText({message.sender(), ": ", message.content()});
}

toolkit::Rgba rowColor(MState state) {
  // Only Pending is grey; any other state value shows white.
  return state == MStatePending ? toolkit::Rgba::grey8(150) : toolkit::Rgba::white();
}

std::int64_t messageCount(const MessageStore& store) {
  return static_cast<std::int64_t>(store.size());
}

std::shared_ptr<toolkit::Widget> newMessageRow(const toolkit::Settings& settings) {
  auto theme = settings.theme();
  // Settings may hold no theme; the default theme's text size is used then.
  if (theme == nullptr) theme = toolkit::defaultTheme();
  auto text = std::make_shared<toolkit::CanvasText>("", toolkit::Rgba::white(),
                                                    theme->Size(toolkit::SizeName::Text));
  return std::make_shared<toolkit::Padded>(std::move(text));
}

void updateMessageRow(const MessageStore& store, std::int64_t index, toolkit::Widget& row) {
  auto* padded = dynamic_cast<toolkit::Padded*>(&row);
  if (padded == nullptr) return;
  auto* text = dynamic_cast<toolkit::CanvasText*>(padded->child().get());
  if (text == nullptr) return;
  // The index comes signed from the list, so both ends are checked before it reaches the store's
  // unchecked operator[].
  if (index < 0 || static_cast<std::uint64_t>(index) >= store.size()) return;
  const StoredMessage& message = store[static_cast<std::size_t>(index)];
  text->setText(rowText(message));
  text->setColor(rowColor(message.state()));
}

}  // namespace client
