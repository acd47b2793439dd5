/*
 * Turns a press and drag in the track into a new scroll offset and draws the thumb, keeping the
 * drag between frames in dragging_ and grab_. Letting go of the button ends a drag first, even
 * when nothing can scroll. The thumb's height follows the visible share of the content, but is
 * never shorter than twice the track's width or the whole track.
 */
#include "toolkit/widgets/scroll_bar.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "toolkit/color.h"
#include "toolkit/widgets/entry_state.h"

namespace toolkit {

double ScrollBar::update(const Context& ctx, Rect track, double offset, double maxOffset,
                         double viewHeight) {
  const ImGuiIO& io = ImGui::GetIO();
  if (!io.MouseDown[0]) dragging_ = false;
  if (track.w <= 0 || track.h <= 0 || maxOffset <= 0) return offset;
  const double content = maxOffset + viewHeight;
  // With a 400-pixel track, viewHeight 400 and maxOffset 1600, content is 2000, the thumb 80 high,
  // travel 320, and offset 800 puts its top 160 below the track's.
  const float minThumb = std::min(track.h, 2 * track.w);
  const float thumbH =
      std::max(minThumb, static_cast<float>(track.h * std::min(1.0, viewHeight / content)));
  const float travel = std::max(0.0f, track.h - thumbH);
  const auto thumbTop = [&](double at) {
    return track.y + static_cast<float>(at / maxOffset * travel);
  };

  // Not an ImGui item: activating one would take the keyboard focus from the entry being typed in.
  const float mouseY = io.MousePos.y;
  const bool pressed =
      io.MouseClicked[0] &&
      ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
      ImGui::IsMouseHoveringRect({track.x, track.y}, {track.x + track.w, track.y + track.h});
  if (pressed) {
    keepFocusThroughPress();
    dragging_ = true;
    const float top = thumbTop(offset);
    // A press on the thumb keeps its grip; elsewhere the thumb's middle jumps to the pointer.
    grab_ = (mouseY >= top && mouseY < top + thumbH) ? mouseY - top : thumbH / 2;
  }
  if (dragging_ && travel > 0) {
    const double fraction = std::clamp((mouseY - grab_ - track.y) / travel, 0.0f, 1.0f);
    // Whole pixels keep text crisp; only the very end keeps maxOffset exactly.
    offset = fraction >= 1 ? maxOffset : std::round(fraction * maxOffset);
  }

  const float top = thumbTop(offset);
  // A quarter of the width is left on each side, and the radius of half the rest rounds the ends.
  const float inset = std::floor(track.w / 4);
  ImGui::GetWindowDrawList()->AddRectFilled(
      {track.x + inset, top}, {track.x + track.w - inset, top + thumbH},
      toImU32(ctx.color(ColorName::ScrollBar)), (track.w - 2 * inset) / 2);
  return offset;
}

}  // namespace toolkit
