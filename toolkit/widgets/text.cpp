// Label (theme-coloured text) and CanvasText (fixed colour and size).
#include <imgui.h>

#include "toolkit/color.h"
#include "toolkit/widgets.h"
#include "toolkit/widgets/paint.h"

namespace toolkit {

Label::Label(std::string text, Alignment alignment, TextStyle style)
    : text_(std::move(text)), alignment_(alignment), style_(style) {}

Vec2 Label::minSize(const Context& ctx) {
  return measureText(text_, ctx.size(SizeName::Text));
}

void Label::draw(const Context& ctx) {
  const float px = ctx.size(SizeName::Text);
  const Vec2 size = measureText(text_, px);
  float x = rect_.x;
  if (alignment_ == Alignment::Center) x += (rect_.w - size.x) / 2;
  if (alignment_ == Alignment::Trailing) x += rect_.w - size.x;
  const float y = rect_.y + (rect_.h - size.y) / 2;
  ImDrawList& drawList = *ImGui::GetWindowDrawList();
  drawList.PushClipRect({rect_.x, rect_.y}, {rect_.x + rect_.w, rect_.y + rect_.h}, true);
  drawText(ctx, drawList, {x, y}, px, toImU32(ctx.color(ColorName::Foreground)), text_);
  drawList.PopClipRect();
}

CanvasText::CanvasText(std::string text, Rgba color, float textSize)
    : text_(std::move(text)), color_(color), textSize_(textSize) {}

Vec2 CanvasText::minSize(const Context& ctx) {
  return measureText(text_, textSize_ * ctx.scale);
}

void CanvasText::draw(const Context& ctx) {
  // Reads text and colour at every draw, so a change shows at the next frame by itself.
  drawText(ctx, *ImGui::GetWindowDrawList(), {rect_.x, rect_.y}, textSize_ * ctx.scale,
           toImU32(color_), text_);
}

}  // namespace toolkit
