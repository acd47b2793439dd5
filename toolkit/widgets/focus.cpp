#include "toolkit/widgets/focus.h"

#include "toolkit/color.h"
#include "toolkit/focus_order.h"

namespace toolkit {

bool focusStop(const Context& ctx, ImGuiID id, bool typing, bool focused) {
  return ctx.focus != nullptr && ctx.focus->stop({.id = id, .typing = typing, .focused = focused});
}

bool showsFocus(const Context& ctx, ImGuiID id, bool typing) {
  if (!ctx.windowActive) return false;
  if (ctx.focus == nullptr) return true;
  return !ctx.focus->leaving(id) && (typing || ctx.focus->byKeyboard());
}

void drawFocusRing(const Context& ctx, Rect rect) {
  const float width = 2 * ctx.scale;
  if (rect.w < 2 * width || rect.h < 2 * width) return;
  // ImGui strokes along the middle of the path it is given, half a pixel in from the corners.
  const float in = width / 2 - 0.5f;
  ImGui::GetWindowDrawList()->AddRect(
      {rect.x + in, rect.y + in}, {rect.x + rect.w - in, rect.y + rect.h - in},
      toImU32(ctx.color(ColorName::Focus)), ImGui::GetStyle().FrameRounding, 0, width);
}

}  // namespace toolkit
