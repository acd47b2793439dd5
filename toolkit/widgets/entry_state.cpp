#include "toolkit/widgets/entry_state.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace toolkit {
namespace {

// What stb_textedit's own initialisation does for a single-line field: no selection, no undo or
// redo records.
void resetTextEdit(ImStb::STB_TexteditState& stb, int cursor) {
  stb = {};
  stb.cursor = stb.select_start = stb.select_end = cursor;
  stb.initialized = 1;
  stb.single_line = 1;
  stb.undostate.undo_point = 0;
  stb.undostate.undo_char_point = 0;
  stb.undostate.redo_point = STB_TEXTEDIT_UNDOSTATECOUNT;
  stb.undostate.redo_char_point = STB_TEXTEDIT_UNDOCHARCOUNT;
}

void loadText(ImGuiInputTextState& state, const std::string& text, int bufferSize) {
  const int length = static_cast<int>(text.size());
  state.InitialTextA.resize(length + 1);
  std::memcpy(state.InitialTextA.Data, text.c_str(), text.size() + 1);
  state.TextW.resize(bufferSize + 1);
  state.TextA.resize(0);
  state.TextAIsValid = false;
  const char* end = nullptr;
  state.CurLenW =
      ImTextStrFromUtf8(state.TextW.Data, bufferSize, text.c_str(), text.c_str() + length, &end);
  state.CurLenA = static_cast<int>(end - text.c_str());
  state.BufCapacityA = bufferSize;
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
  g.ActiveIdUsingNavInputMask |= (1 << ImGuiNavInput_Cancel);
  g.ActiveIdUsingKeyInputMask |= (ImU64{1} << ImGuiKey_Home) | (ImU64{1} << ImGuiKey_End);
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
  resetTextEdit(state.Stb, state.CurLenW);
  state.ScrollX = 0;
  state.CursorAnimReset();
  state.CursorFollow = true;
  state.SelectedAllMouseLock = false;
  state.Edited = false;
  activate(id, g.CurrentWindow);
}

bool hasFocus(ImGuiID id) {
  return id != 0 && ImGui::GetFocusID() == id;
}

void keepFocusThroughPress() {
  ImGuiContext& g = *GImGui;
  g.IO.MouseClicked[0] = false;
  // A press lets go of the field that was active: it is the one active at the last frame's end,
  // and ImGui still holds its edit state.
  const ImGuiID before = g.ActiveIdPreviousFrame;
  if (g.ActiveId == 0 && before != 0 && before == g.InputTextState.ID)
    activate(before, g.ActiveIdPreviousFrameWindow);
}

void hideEscape() {
  ImGuiIO& io = ImGui::GetIO();
  const int key = io.KeyMap[ImGuiKey_Escape];
  // ImGui sees a press while the key's down time is 0 and repeats once it passes the repeat
  // delay; a time just above 0 is neither. It grows again from there at the next frame.
  if (key >= 0 && io.KeysDown[key]) io.KeysDownDuration[key] = FLT_MIN;
}

void typePrivateUseCharacters(ImGuiID id, ImGuiInputTextFlags flags) {
  ImGuiContext& g = *GImGui;
  ImVector<ImWchar>& typed = g.IO.InputQueueCharacters;
  if (g.ActiveId != id || g.InputTextState.ID != id) return;
  if (std::none_of(typed.begin(), typed.end(), isPrivateUse)) return;
  if (g.IO.KeyCtrl && !g.IO.KeyAlt) return;  // a shortcut; AltGr is Ctrl+Alt
  ImGuiInputTextState& state = g.InputTextState;
  // InputText sets the flags for its own edits and clears them after; growing the text needs them.
  state.Flags = flags;
  for (ImWchar c : typed)
    if (isTypeable(c)) state.OnKeyPressed(static_cast<int>(c));
  state.Flags = ImGuiInputTextFlags_None;
  typed.resize(0);
}

}  // namespace toolkit
