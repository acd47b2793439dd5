// The window's two views and the switch from the first to the second. UI thread only; every
// widget passed in is owned by start-up for the whole run.
#pragma once

#include <memory>
#include <string>

#include "protocol/buffered_writer.h"
#include "toolkit/app.h"
#include "toolkit/widgets.h"

namespace client {

// Padded(VBox{Spacer, Label "enter username:", the entry, Spacer}).
std::shared_ptr<toolkit::Widget> newLoginView(std::shared_ptr<toolkit::Entry> userNameEntry);

// Border with the message entry in the centre and the button on the right.
std::shared_ptr<toolkit::Widget> newInputRow(std::shared_ptr<toolkit::Entry> messageEntry,
                                             std::shared_ptr<toolkit::Button> updateButton);

// Border with the input row at the bottom and the message list in the centre.
std::shared_ptr<toolkit::Widget> newChatView(std::shared_ptr<toolkit::Widget> inputRow,
                                             std::shared_ptr<toolkit::List> list);

// The user-name entry's submit handler: keeps the text as the user name, shows the chat view,
// then sends the log-in (written and flushed before it returns). Waits for no answer.
void submitUsername(std::string& userName, toolkit::Window& window,
                    const std::shared_ptr<toolkit::Widget>& inputRow,
                    const std::shared_ptr<toolkit::List>& list, protocol::BufferedWriter& writer,
                    const std::string& text);

// The "Update" button's tap handler: deliberately does nothing.
void onUpdateTapped();

}  // namespace client
