#include <imgui.h>

#include "toolkit/color.h"
#include "toolkit/widgets.h"
#include "toolkit/widgets/entry_state.h"
#include "toolkit/widgets/focus.h"
#include "toolkit/widgets/paint.h"

namespace toolkit {
namespace {

// The keys that tap a focused button, as on the platform's own buttons.
constexpr ImGuiKey kTapKeys[] = {ImGuiKey_Space, ImGuiKey_Enter, ImGuiKey_KeypadEnter};

bool tapKeyPressed() {
  for (ImGuiKey key : kTapKeys)
    if (ImGui::IsKeyPressed(key, /*repeat=*/false)) return true;
  return false;
}

bool tapKeyDown() {
  for (ImGuiKey key : kTapKeys)
    if (ImGui::IsKeyDown(key)) return true;
  return false;
}

}  // namespace

Button::Button(std::string text, std::function<void()> onTapped)
    : text_(std::move(text)), onTapped_(std::move(onTapped)) {}

Vec2 Button::minSize(const Context& ctx) {
  const float inner = ctx.size(SizeName::InnerPadding);
  const Vec2 text = measureText(text_, ctx.size(SizeName::Text));
  return {text.x + 2 * inner, text.y + 2 * inner};
}

void Button::draw(const Context& ctx) {
  if (rect_.w <= 0 || rect_.h <= 0) return;
  ImGui::PushID(this);
  ImGui::SetCursorScreenPos({rect_.x, rect_.y});
  // A tap is a press and release over the button: InvisibleButton reports it once, on release.
  bool tapped = ImGui::InvisibleButton("##button", {rect_.w, rect_.h});
  const ImGuiID id = ImGui::GetItemID();
  if (focusStop(ctx, id, /*typing=*/false, hasFocus(id))) focusItem(id);
  // A focused button is tapped by a key too, once per press; it looks pressed while the key is
  // held.
  const bool focused = hasFocus(id);
  tapped = tapped || (focused && tapKeyPressed());
  const bool pressed = ImGui::IsItemActive() || (focused && tapKeyDown());
  const ColorName fill = pressed                  ? ColorName::ButtonPressed
                         : ImGui::IsItemHovered() ? ColorName::ButtonHovered
                                                  : ColorName::Button;
  ImGui::PopID();

  ImDrawList& drawList = *ImGui::GetWindowDrawList();
  const ImVec2 min{rect_.x, rect_.y}, max{rect_.x + rect_.w, rect_.y + rect_.h};
  const ImGuiStyle& style = ImGui::GetStyle();
  drawList.AddRectFilled(min, max, toImU32(ctx.color(fill)), style.FrameRounding);
  drawList.AddRect(min, max, toImU32(ctx.color(ColorName::Border)), style.FrameRounding, 0,
                   style.FrameBorderSize);
  if (focused && showsFocus(ctx, id, /*typing=*/false)) drawFocusRing(ctx, rect_);
  const float px = ctx.size(SizeName::Text);
  const Vec2 text = measureText(text_, px);
  drawList.PushClipRect(min, max, true);
  drawText(ctx, drawList, {rect_.x + (rect_.w - text.x) / 2, rect_.y + (rect_.h - text.y) / 2}, px,
           toImU32(ctx.color(ColorName::Foreground)), text_);
  drawList.PopClipRect();

  if (tapped && onTapped_) onTapped_();
}

}  // namespace toolkit
