#include "toolkit/widgets/entry_state.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstring>

// The edit state's layout, which imgui_internal.h only declares; ImGui includes it the same way.
namespace ImStb {
#include <imstb_textedit.h>
}

namespace toolkit {
namespace {

// What stb_textedit's own initialisation does for a single-line field: no selection, no undo or
// redo records.
void resetTextEdit(ImStbTexteditState& stb, int cursor) {
  stb = {};
  stb.cursor = stb.select_start = stb.select_end = cursor;
  stb.initialized = 1;
  stb.single_line = 1;
  stb.undostate.undo_point = 0;
  stb.undostate.undo_char_point = 0;
  stb.undostate.redo_point = IMSTB_TEXTEDIT_UNDOSTATECOUNT;
  stb.undostate.redo_char_point = IMSTB_TEXTEDIT_UNDOCHARCOUNT;
}

void loadText(ImGuiInputTextState& state, const std::string& text, int bufferSize) {
  const int length = static_cast<int>(text.size());
  state.TextToRevertTo.resize(length + 1);
  std::memcpy(state.TextToRevertTo.Data, text.c_str(), text.size() + 1);
  state.TextA.resize(std::max(bufferSize, length + 1) + 1);
  std::memcpy(state.TextA.Data, text.c_str(), text.size() + 1);
  state.TextLen = length;
  state.TextSrc = state.TextA.Data;
  state.BufCapacity = bufferSize;
}

bool isPrivateUse(ImWchar c) {
  return c >= 0xE000 && c <= 0xF8FF;
}

// What ImGui's keyboard filter lets into a single-line field, private-use characters included.
bool isTypeable(ImWchar c) {
  return c >= 0x20 && c != 0x7F && c <= IM_UNICODE_CODEPOINT_MAX;
}

// What InputText does when it activates a single-line field: the field becomes the active and
// focused item and claims the keys it edits with.
void activate(ImGuiID id, ImGuiWindow* window) {
  ImGuiContext& g = *GImGui;
  ImGui::SetActiveID(id, window);
  ImGui::SetFocusID(id, window);
  ImGui::FocusWindow(window);
  g.ActiveIdUsingNavDirMask |= (1 << ImGuiDir_Left) | (1 << ImGuiDir_Right);
  for (ImGuiKey key :
       {ImGuiKey_LeftArrow, ImGuiKey_RightArrow, ImGuiKey_Enter, ImGuiKey_KeypadEnter,
        ImGuiKey_Delete, ImGuiKey_Backspace, ImGuiKey_Home, ImGuiKey_End})
    ImGui::SetKeyOwner(key, id);
}

// ImGui sees a press while the key's down time is 0 and repeats once it passes the repeat delay;
// a time just above 0 is neither. It grows again from there at the next frame.
void hideKeyPress(ImGuiKey key) {
  ImGuiKeyData* data = ImGui::GetKeyData(key);
  if (data->Down) data->DownDuration = FLT_MIN;
}

}  // namespace

bool isActive(ImGuiID id) {
  return GImGui->ActiveId == id;
}

void forgetEditState(ImGuiID id) {
  ImGuiContext& g = *GImGui;
  if (g.InputTextState.ID == id && g.ActiveId != id) g.InputTextState.ID = 0;
}

void activateWithText(ImGuiID id, const std::string& text, int bufferSize) {
  ImGuiContext& g = *GImGui;
  ImGuiInputTextState& state = g.InputTextState;
  state.ID = id;
  loadText(state, text, bufferSize);
  resetTextEdit(*state.Stb, state.TextLen);
  state.Scroll = {0, 0};
  state.CursorAnimReset();
  state.CursorFollow = true;
  state.SelectedAllMouseLock = false;
  state.Edited = false;
  state.WantReloadUserBuf = false;
  activate(id, g.CurrentWindow);
}

bool hasFocus(ImGuiID id) {
  return id != 0 && ImGui::GetFocusID() == id;
}

void focusItem(ImGuiID id) {
  ImGuiContext& g = *GImGui;
  if (g.ActiveId != 0 && g.ActiveId != id) ImGui::ClearActiveID();
  ImGui::SetFocusID(id, g.CurrentWindow);
  ImGui::FocusWindow(g.CurrentWindow);
}

void keepFocusThroughPress() {
  ImGuiContext& g = *GImGui;
  g.IO.MouseClicked[0] = false;
  // A press lets go of the field that was active: it is the one active at the last frame's end,
  // and ImGui still holds its edit state. Every field is drawn in the one root window.
  const ImGuiID before = g.ActiveIdPreviousFrame;
  if (g.ActiveId == 0 && before != 0 && before == g.InputTextState.ID)
    activate(before, g.CurrentWindow);
}

void hideEscape() {
  hideKeyPress(ImGuiKey_Escape);
}

const char* takePaste(ImGuiID id) {
  ImGuiContext& g = *GImGui;
  if (g.ActiveId != id || g.InputTextState.ID != id) return nullptr;
  // One paste per press: a key held across a slow frame (the paste's own glyphs may need a font
  // file read) would otherwise repeat it. ImGui never sees the press, held or not.
  const ImGuiIO& io = ImGui::GetIO();
  const ImGuiKey key = io.KeyCtrl ? ImGuiKey_V : io.KeyShift ? ImGuiKey_Insert : ImGuiKey_None;
  if (key == ImGuiKey_None) return nullptr;
  const ImGuiKeyChord chord = (key == ImGuiKey_V ? ImGuiMod_Ctrl : ImGuiMod_Shift) | key;
  const bool pressed = ImGui::IsKeyChordPressed(chord, ImGuiInputFlags_None, id);
  hideKeyPress(key);
  return pressed ? ImGui::GetClipboardText() : nullptr;
}

void typePrivateUseCharacters(ImGuiID id, ImGuiInputTextFlags flags) {
  ImGuiContext& g = *GImGui;
  ImVector<ImWchar>& typed = g.IO.InputQueueCharacters;
  if (g.ActiveId != id || g.InputTextState.ID != id) return;
  if (std::none_of(typed.begin(), typed.end(), isPrivateUse)) return;
  if (g.IO.KeyCtrl && !g.IO.KeyAlt) return;  // a shortcut; AltGr is Ctrl+Alt
  ImGuiInputTextState& state = g.InputTextState;
  // Growing the text takes the field's flags, which InputText keeps from its last call.
  state.Flags = flags;
  state.TextSrc = state.TextA.Data;
  for (ImWchar c : typed)
    if (isTypeable(c)) state.OnCharPressed(static_cast<unsigned>(c));
  typed.resize(0);
}

}  // namespace toolkit
