// Border, VBox and Padded: containers that only measure and arrange their children.
#include <algorithm>

#include "toolkit/widgets.h"

namespace toolkit {
namespace {

// A null part measures as zero size, so an absent Border part or Padded child takes no room.
Vec2 minOf(const std::shared_ptr<Widget>& w, const Context& ctx) {
  return w ? w->minSize(ctx) : Vec2{};
}

void layoutIf(const std::shared_ptr<Widget>& w, const Context& ctx, Rect rect) {
  if (w) w->layout(ctx, rect);
}

void drawIf(const std::shared_ptr<Widget>& w, const Context& ctx) {
  if (w) w->draw(ctx);
}

}  // namespace

Border::Border(std::shared_ptr<Widget> top, std::shared_ptr<Widget> bottom,
               std::shared_ptr<Widget> left, std::shared_ptr<Widget> right,
               std::shared_ptr<Widget> center)
    : top_(std::move(top)),
      bottom_(std::move(bottom)),
      left_(std::move(left)),
      right_(std::move(right)),
      center_(std::move(center)) {}

Vec2 Border::minSize(const Context& ctx) {
  const Vec2 t = minOf(top_, ctx), b = minOf(bottom_, ctx), l = minOf(left_, ctx),
             r = minOf(right_, ctx), c = minOf(center_, ctx);
  // Rows of parts stack: top 100x20, left 30x50, centre 40x60, right 10x40, no bottom give
  // {max(100, 0, 80), 20 + 0 + 60} = {100, 80}.
  return {std::max({t.x, b.x, l.x + c.x + r.x}), t.y + b.y + std::max({l.y, c.y, r.y})};
}

void Border::layout(const Context& ctx, Rect rect) {
  rect_ = rect;
  // Height goes to top first and bottom gets only what top left, so a short rect squeezes the
  // middle, then bottom, before top; the clamps keep every height non-negative.
  const float topH = std::min(minOf(top_, ctx).y, rect.h);
  const float bottomH = std::min(minOf(bottom_, ctx).y, std::max(0.0f, rect.h - topH));
  const float middleY = rect.y + topH;
  const float middleH = std::max(0.0f, rect.h - topH - bottomH);
  const float leftW = std::min(minOf(left_, ctx).x, rect.w);
  // Widths follow the same order: left first, right from what left left, centre takes the rest.
  const float rightW = std::min(minOf(right_, ctx).x, std::max(0.0f, rect.w - leftW));
  const float centerW = std::max(0.0f, rect.w - leftW - rightW);

  layoutIf(top_, ctx, {rect.x, rect.y, rect.w, topH});
  // Bottom is pinned to the rect's bottom edge, so it sits there even when the middle is empty.
  layoutIf(bottom_, ctx, {rect.x, rect.y + rect.h - bottomH, rect.w, bottomH});
  layoutIf(left_, ctx, {rect.x, middleY, leftW, middleH});
  layoutIf(right_, ctx, {rect.x + rect.w - rightW, middleY, rightW, middleH});
  layoutIf(center_, ctx, {rect.x + leftW, middleY, centerW, middleH});
}

void Border::draw(const Context& ctx) {
  // Reading order, which is the order Tab takes through the window.
  for (const auto* part : {&top_, &left_, &center_, &right_, &bottom_}) drawIf(*part, ctx);
}

VBox::VBox(std::vector<std::shared_ptr<Widget>> children) : children_(std::move(children)) {
  // Dropping nulls here lets minSize, layout and draw dereference every child unchecked.
  std::erase(children_, nullptr);
}

namespace {
// The one place a layout looks at a child's kind: a spacer is what takes the free height.
bool isSpacer(const Widget& w) {
  // A class derived from Spacer counts as a spacer too.
  return dynamic_cast<const Spacer*>(&w) != nullptr;
}
}  // namespace

Vec2 VBox::minSize(const Context& ctx) {
  Vec2 size;
  for (const auto& child : children_) {
    const Vec2 m = child->minSize(ctx);
    size.x = std::max(size.x, m.x);
    size.y += m.y;
  }
  return size;
}

void VBox::layout(const Context& ctx, Rect rect) {
  rect_ = rect;
  float fixed = 0;
  int spacers = 0;
  for (const auto& child : children_) {
    if (isSpacer(*child))
      ++spacers;
    else
      fixed += child->minSize(ctx).y;
  }
  // Free height is split evenly and never negative: rect 300 high, fixed 200, two spacers get 50
  // each; when fixed exceeds the rect, spacers get 0.
  const float share =
      spacers > 0 ? std::max(0.0f, rect.h - fixed) / static_cast<float>(spacers) : 0;
  float y = rect.y;
  for (const auto& child : children_) {
    // Each non-spacer child's minSize is asked again here, so the heights only add up to fixed if
    // it returns the same value twice.
    const float h = isSpacer(*child) ? share : child->minSize(ctx).y;
    child->layout(ctx, {rect.x, y, rect.w, h});
    y += h;
  }
}

void VBox::draw(const Context& ctx) {
  for (const auto& child : children_) child->draw(ctx);
}

Padded::Padded(std::shared_ptr<Widget> child) : child_(std::move(child)) {}

Vec2 Padded::minSize(const Context& ctx) {
  const float pad = ctx.size(SizeName::Padding);
  const Vec2 c = minOf(child_, ctx);
  return {c.x + 2 * pad, c.y + 2 * pad};
}

void Padded::layout(const Context& ctx, Rect rect) {
  rect_ = rect;
  const float pad = ctx.size(SizeName::Padding);
  // A rect smaller than twice the padding gives the child a zero size rather than a negative one.
  layoutIf(child_, ctx,
           {rect.x + pad, rect.y + pad, std::max(0.0f, rect.w - 2 * pad),
            std::max(0.0f, rect.h - 2 * pad)});
}

void Padded::draw(const Context& ctx) {
  drawIf(child_, ctx);
}

}  // namespace toolkit
