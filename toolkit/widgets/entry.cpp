#include <imgui.h>

#include <algorithm>
#include <cstdlib>

#include "toolkit/widgets.h"
#include "toolkit/widgets/entry_state.h"
#include "toolkit/widgets/focus.h"
#include "toolkit/widgets/paint.h"

namespace toolkit {

struct Entry::State {
  std::string text;
  std::string placeholder;
  SubmitFn onSubmitted;
  bool textReplaced = false;  // setText since the last draw: ImGui's edit state is stale
};

namespace {

// What InputText's callback works on.
struct Edit {
  std::string& text;            // the buffer
  const char* paste = nullptr;  // the clipboard's text, to insert in this frame
};

// Lets ImGui grow the string as the user types, the string being the buffer; inserts a paste
// byte for byte, over the selection, as one edit that undo takes back.
int editBuffer(ImGuiInputTextCallbackData* data) {
  auto& edit = *static_cast<Edit*>(data->UserData);
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    edit.text.resize(static_cast<std::size_t>(data->BufTextLen));
    data->Buf = edit.text.data();
  } else if (data->EventFlag == ImGuiInputTextFlags_CallbackAlways && edit.paste != nullptr) {
    if (data->HasSelection()) {
      const int start = std::min(data->SelectionStart, data->SelectionEnd);
      data->DeleteChars(start, std::abs(data->SelectionEnd - data->SelectionStart));
      data->CursorPos = start;
    }
    data->InsertChars(data->CursorPos, edit.paste);
    edit.paste = nullptr;
  }
  return 0;
}

constexpr ImGuiInputTextFlags kFlags =
    ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackResize;

int bufferSize(const std::string& text) {
  return static_cast<int>(text.capacity()) + 1;
}

}  // namespace

Entry::Entry() : state_(std::make_unique<State>()) {}
Entry::~Entry() = default;

void Entry::setPlaceholder(std::string placeholder) {
  state_->placeholder = std::move(placeholder);
}

void Entry::setText(std::string text) {
  state_->text = std::move(text);
  state_->textReplaced = true;
}

const std::string& Entry::text() const {
  return state_->text;
}

void Entry::setOnSubmitted(SubmitFn onSubmitted) {
  state_->onSubmitted = std::move(onSubmitted);
}

// The text is read at every draw; nothing is cached.
void Entry::refresh() {}

Vec2 Entry::minSize(const Context& ctx) {
  const float inner = ctx.size(SizeName::InnerPadding);
  const float text = ctx.size(SizeName::Text);
  // Wide enough for a typical name or line before it scrolls.
  return {16 * text + 2 * inner, text + 2 * inner};
}

void Entry::draw(const Context& ctx) {
  State& s = *state_;
  ImGui::PushID(this);
  const ImGuiID id = ImGui::GetID("##entry");
  if (s.textReplaced) {
    // ImGui edits its own copy of an active field's text and would write the old text back; a
    // stale undo history could bring it back later. Start both afresh from the new text.
    s.textReplaced = false;
    if (isActive(id))
      activateWithText(id, s.text, bufferSize(s.text));
    else
      forgetEditState(id);
  }
  // Tab brings the focus here with the draft kept, the cursor at its end.
  if (focusStop(ctx, id, /*typing=*/true, isActive(id)))
    activateWithText(id, s.text, bufferSize(s.text));
  ImGuiInputTextFlags flags = kFlags;
  Edit edit{s.text};
  if (isActive(id)) {
    hideEscape();  // Escape keeps the draft, and the focus
    typePrivateUseCharacters(id, kFlags);
    edit.paste = takePaste(id);
    if (edit.paste != nullptr) {
      flags |= ImGuiInputTextFlags_CallbackAlways;
      // ImGui draws what it edits: ask for the pasted characters' glyphs as for typed ones.
      reportMissingGlyphs(ctx, edit.paste);
    }
  }

  const float frameH = ImGui::GetFrameHeight();
  ImGui::SetCursorScreenPos({rect_.x, rect_.y + (rect_.h - frameH) / 2});
  ImGui::SetNextItemWidth(rect_.w);
  const bool entered = ImGui::InputTextWithHint("##entry", s.placeholder.c_str(), s.text.data(),
                                                static_cast<std::size_t>(bufferSize(s.text)), flags,
                                                editBuffer, &edit);
  if ((ImGui::IsItemActive() || entered) && showsFocus(ctx, id, /*typing=*/true)) {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    drawFocusRing(ctx, {min.x, min.y, max.x - min.x, max.y - min.y});
  }

  if (entered) {
    // A copy: the handler may replace the text.
    if (s.onSubmitted) s.onSubmitted(std::string(s.text));
    s.textReplaced = false;
    // ImGui drops the focus on Enter; take it back so the next line can be typed at once.
    activateWithText(id, s.text, bufferSize(s.text));
  }
  ImGui::PopID();
}

}  // namespace toolkit
