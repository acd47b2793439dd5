// The virtualized list: rows exist only for the indexes in view and are reused as it scrolls.
// The scroll offset and row positions are doubles; ImGui gets only on-screen coordinates.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "toolkit/color.h"
#include "toolkit/visible_rows.h"
#include "toolkit/widgets.h"
#include "toolkit/widgets/entry_state.h"
#include "toolkit/widgets/focus.h"
#include "toolkit/widgets/scroll_bar.h"

namespace toolkit {
namespace {
constexpr double kWheelRows = 3;  // rows scrolled by one notch of the mouse wheel

bool keyPressed(ImGuiKey key) {
  return ImGui::IsKeyPressed(key);
}
}  // namespace

struct List::State {
  CountFn count;
  CreateRowFn createRow;
  UpdateRowFn updateRow;

  std::shared_ptr<Widget> measuringRow;  // never shown; every row takes its height
  bool needsMeasure = true;              // first build, or a whole-list refresh since
  bool refillAll = false;                // refill every visible row at the next pass
  bool laidOut = false;

  std::int64_t rowCount = 0;  // as last asked
  double rowHeight = 1;
  double scrollY = 0;  // pixels from the top of row 0 to the top of the view
  Rect bounds;         // the whole list, scroll bar included
  Rect view;           // where rows go
  std::int64_t first = 0;
  std::vector<std::shared_ptr<Widget>> rows;   // rows[k] shows index first + k; may hold null
  std::vector<std::shared_ptr<Widget>> spare;  // rows out of view, kept for reuse
  std::int64_t selected = -1;
  ScrollBar scrollBar;

  void arrange(const Context& ctx);
  void placeRows(RowRange range);
  std::shared_ptr<Widget> takeRow();
  float rowTop(std::int64_t index) const {
    return view.y + static_cast<float>(static_cast<double>(index) * rowHeight - scrollY);
  }
  std::int64_t indexAt(float y) const {
    const double at = std::floor((static_cast<double>(y - view.y) + scrollY) / rowHeight);
    return at >= 0 && at < static_cast<double>(rowCount) ? static_cast<std::int64_t>(at) : -1;
  }
  double keyScroll(double target) const;
  void handleInput(const Context& ctx);
  void drawRows(const Context& ctx);
};

// One layout pass: asks the count, measures if due, clamps the offset, fills what came into view.
void List::State::arrange(const Context& ctx) {
  rowCount = std::max<std::int64_t>(0, count ? count() : 0);
  if (needsMeasure) {
    needsMeasure = false;
    refillAll = true;
    measuringRow = createRow ? createRow() : nullptr;
  }
  // Measured every pass, so the height follows the theme and the content scale.
  rowHeight = measuringRow ? measuringRow->minSize(ctx).y : ctx.size(SizeName::Text);
  if (!(rowHeight >= 1)) rowHeight = 1;

  const double contentH = static_cast<double>(rowCount) * rowHeight;
  const float barW = contentH > bounds.h ? ctx.size(SizeName::ScrollBar) : 0;
  view = {bounds.x, bounds.y, std::max(0.0f, bounds.w - barW), bounds.h};
  scrollY = std::clamp(scrollY, 0.0, maxScroll(rowCount, rowHeight, view.h));

  placeRows(visibleRows(rowCount, rowHeight, scrollY, view.h));
  refillAll = false;
  laidOut = true;
  const auto h = static_cast<float>(rowHeight);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const auto index = first + static_cast<std::int64_t>(k);
    if (rows[k]) rows[k]->layout(ctx, {view.x, rowTop(index), view.w, h});
  }
}

std::shared_ptr<Widget> List::State::takeRow() {
  if (spare.empty()) return createRow ? createRow() : nullptr;
  auto row = std::move(spare.back());
  spare.pop_back();
  return row;
}

// Keeps the rows still in view at their indexes, parks the others, fills the new ones.
void List::State::placeRows(RowRange range) {
  std::vector<std::shared_ptr<Widget>> next(static_cast<std::size_t>(range.end - range.first));
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const auto index = first + static_cast<std::int64_t>(k);
    if (!rows[k]) continue;
    if (index >= range.first && index < range.end)
      next[static_cast<std::size_t>(index - range.first)] = std::move(rows[k]);
    else
      spare.push_back(std::move(rows[k]));
  }
  rows = std::move(next);
  first = range.first;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const bool fresh = !rows[k];
    if (fresh) rows[k] = takeRow();
    if (rows[k] && (fresh || refillAll) && updateRow)
      updateRow(first + static_cast<std::int64_t>(k), *rows[k]);
  }
}

// The keys of a focused list: a row, a page of whole rows (the row cut off at the bottom comes to
// the top), either end. Whole pixels keep text crisp; only the very end may be fractional.
double List::State::keyScroll(double target) const {
  if (keyPressed(ImGuiKey_Home)) return 0;
  if (keyPressed(ImGuiKey_End)) return maxScroll(rowCount, rowHeight, view.h);
  const double page = std::max(1.0, std::floor(view.h / rowHeight)) * rowHeight;
  double step = 0;
  if (keyPressed(ImGuiKey_UpArrow)) step -= rowHeight;
  if (keyPressed(ImGuiKey_DownArrow)) step += rowHeight;
  if (keyPressed(ImGuiKey_PageUp)) step -= page;
  if (keyPressed(ImGuiKey_PageDown)) step += page;
  return step == 0 ? target : std::round(target + step);
}

void List::State::handleInput(const Context& ctx) {
  const double limit = maxScroll(rowCount, rowHeight, view.h);
  double target = scrollY;
  const ImGuiIO& io = ImGui::GetIO();
  const bool pointerOver =
      ImGui::IsWindowHovered() &&
      ImGui::IsMouseHoveringRect({bounds.x, bounds.y}, {bounds.x + bounds.w, bounds.y + bounds.h});
  if (pointerOver && io.MouseWheel != 0)
    target = std::round(target - static_cast<double>(io.MouseWheel) * kWheelRows * rowHeight);
  if (hasFocus(ImGui::GetID("##rows"))) target = keyScroll(target);
  target = std::clamp(target, 0.0, limit);
  const Rect track{view.x + view.w, bounds.y, bounds.w - view.w, bounds.h};
  target = scrollBar.update(ctx, track, target, limit, view.h);
  if (target != scrollY) {
    scrollY = target;
    arrange(ctx);  // a scroll is a layout pass: rows that came into view are filled now
  }
}

void List::State::drawRows(const Context& ctx) {
  ImDrawList& drawList = *ImGui::GetWindowDrawList();
  const ImVec2 viewMin{view.x, view.y}, viewMax{view.x + view.w, view.y + view.h};
  std::int64_t hovered = -1;
  bool ring = false;
  if (view.w > 0 && view.h > 0) {
    ImGui::SetCursorScreenPos(viewMin);
    ImGui::InvisibleButton("##rows", {view.w, view.h});
    const ImGuiID id = ImGui::GetItemID();
    if (focusStop(ctx, id, /*typing=*/false, hasFocus(id))) focusItem(id);
    ring = hasFocus(id) && showsFocus(ctx, id, /*typing=*/false);
    if (ImGui::IsItemActivated()) {
      const std::int64_t clicked = indexAt(ImGui::GetIO().MouseClickedPos[0].y);
      if (clicked >= 0) selected = clicked;
    }
    if (ImGui::IsItemHovered()) hovered = indexAt(ImGui::GetIO().MousePos.y);
  }

  drawList.PushClipRect(viewMin, viewMax, true);
  const auto h = static_cast<float>(rowHeight);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const auto index = first + static_cast<std::int64_t>(k);
    const ImVec2 min{view.x, rowTop(index)}, max{view.x + view.w, rowTop(index) + h};
    if (index == selected)
      drawList.AddRectFilled(min, max, toImU32(ctx.color(ColorName::Selection)));
    else if (index == hovered)
      drawList.AddRectFilled(min, max, toImU32(ctx.color(ColorName::Hover)));
    if (!rows[k]) continue;
    // Each row is cut to its own height and to the list: one line, never wrapped.
    drawList.PushClipRect(min, max, true);
    rows[k]->draw(ctx);
    drawList.PopClipRect();
  }
  drawList.PopClipRect();
  if (ring) drawFocusRing(ctx, bounds);
}

List::List(CountFn count, CreateRowFn createRow, UpdateRowFn updateRow)
    : state_(std::make_unique<State>()) {
  state_->count = std::move(count);
  state_->createRow = std::move(createRow);
  state_->updateRow = std::move(updateRow);
}

List::~List() = default;

void List::refresh() {
  state_->needsMeasure = true;
  state_->refillAll = true;
}

void List::refreshItem(std::int64_t index) {
  State& s = *state_;
  if (!s.laidOut || index < s.first) return;
  const auto k = static_cast<std::uint64_t>(index - s.first);
  if (k < s.rows.size() && s.rows[k] && s.updateRow) s.updateRow(index, *s.rows[k]);
}

Vec2 List::minSize(const Context& ctx) {
  // Room for a readable stretch of chat when the window first fits its content.
  const float text = ctx.size(SizeName::Text);
  return {20 * text, 10 * text};
}

void List::layout(const Context& ctx, Rect rect) {
  rect_ = rect;
  state_->bounds = rect;
  state_->arrange(ctx);
}

void List::draw(const Context& ctx) {
  if (!state_->laidOut) return;
  ImGui::PushID(this);
  state_->handleInput(ctx);
  state_->drawRows(ctx);
  ImGui::PopID();
}

}  // namespace toolkit
