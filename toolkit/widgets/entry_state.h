// The edit state Dear ImGui keeps for its one active text field, the input it hands that field,
// and the keyboard focus, reached through ImGui's internal API where 1.92 offers no public way.
// UI thread, inside a frame, while the window the entry is drawn in is the current one.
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
// the end, an empty undo history. `bufferSize` is the size InputText is given for the buffer
// (bytes, terminator included).
void activateWithText(ImGuiID id, const std::string& text, int bufferSize);

// Hides an Escape press, or its repeat, from ImGui for the rest of the frame: an active field
// would otherwise put back the text it had when it was focused and let the focus go.
void hideEscape();

// When `id` is the active field and the paste shortcut (Ctrl+V, Shift+Insert) was pressed this
// frame (once per press, however long the key is held): returns the clipboard's text for the
// caller to insert as it is. Null otherwise. ImGui never sees the shortcut: its one-line field
// would drop tabs and control characters and turn line breaks into blanks. Call before the
// field's InputText.
const char* takePaste(ImGuiID id);

// ImGui 1.92 drops typed private-use characters (U+E000..U+F8FF). When the frame's typed
// characters hold one and `id` is the active field, types them all into it here, in order,
// through ImGui's own editing (selection, undo), by ImGui's rules otherwise: no control
// characters, none while Ctrl is held without Alt. Leaves them to ImGui else. `flags` are the
// field's InputText flags. Call before the field's InputText.
void typePrivateUseCharacters(ImGuiID id, ImGuiInputTextFlags flags);
// Whether `id` holds the keyboard focus: the item the user last clicked or tabbed into (a text
// field, a list's rows), until another takes it.
bool hasFocus(ImGuiID id);

// Gives the keyboard focus to `id`, an item that is no text field (a button, a list's rows), as
// Tab does: the item is not pressed, and a text field that was active lets its focus go.
void focusItem(ImGuiID id);

// For a press that the caller handles itself without taking the keyboard focus (a scroll bar):
// items drawn after it in this frame do not see the press, and a text field that let its focus
// go because of the press earlier in this frame takes it back, its edit state untouched.
void keepFocusThroughPress();

}  // namespace toolkit
