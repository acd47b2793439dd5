// The edit state Dear ImGui keeps for its one active text field, reached through ImGui's internal
// API because 1.86 offers no public way to reload it. UI thread, inside a frame, while the window
// the entry is drawn in is the current one.
#pragma once

#include <imgui.h>

#include <string>

namespace toolkit {

// Whether `id` is the item ImGui treats as active (a focused text field is).
bool isActive(ImGuiID id);

// Drops what ImGui remembers for `id` when it is not active (cursor, undo history), so that its
// next activation starts from the buffer with an empty history.
void forgetEditState(ImGuiID id);

// Makes `id` the active, focused text field with its edit state loaded from `text`: the cursor at
// the end, an empty undo history, Escape reverting to `text`. `bufferSize` is the size InputText
// is given for the buffer (bytes, terminator included).
void activateWithText(ImGuiID id, const std::string& text, int bufferSize);

}  // namespace toolkit
