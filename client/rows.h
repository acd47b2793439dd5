// The message list's rows: one per stored message, "sender: content", grey 150 while pending
// and white otherwise. The list's callbacks; UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/message.h"
#include "client/message_store.h"
#include "toolkit/app.h"
#include "toolkit/widget.h"

namespace client {

// The joined text of a row, "sender: content", as far as a row can show it: cut to whole
// characters within toolkit::kLineBytesLimit bytes, so a huge message is never copied whole.
// Its own copy; nothing refers into the store.
std::string rowText(const StoredMessage& message);
toolkit::Rgba rowColor(MState state);

std::int64_t messageCount(const MessageStore& store);

// A Padded around a CanvasText: empty text, white, the standard text size of the theme that
// `settings` holds at this moment.
std::shared_ptr<toolkit::Widget> newMessageRow(const toolkit::Settings& settings);

// Fills `row` with the message at `index`. A row of another shape or an index outside the
// store leaves the row as it is.
void updateMessageRow(const MessageStore& store, std::int64_t index, toolkit::Widget& row);

}  // namespace client
