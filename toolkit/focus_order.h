// Where Tab and Shift+Tab take the keyboard focus: through the widgets that can hold it, in the
// order they are drawn, round from either end. Pure logic over item ids; UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace toolkit {

using FocusId = std::uint32_t;  // the drawing library's item id; 0 is none

struct FocusStop {
  FocusId id = 0;
  bool typing = false;   // a text entry
  bool focused = false;  // holds the keyboard focus
};

enum class TabDirection { Forward, Backward };

// The stop that Tab (Forward) or Shift+Tab (Backward) takes the focus to from the focused one,
// round from the last stop to the first and back. When none is focused (nothing is yet, or the
// focused widget left the window), the first text entry, where a user starts typing; without
// one, the first (Forward) or last (Backward) stop. Nothing without stops.
std::optional<FocusId> nextFocus(std::span<const FocusStop> stops, TabDirection direction);

// One window's focus stops, gathered while its widgets draw, and the move that Tab asks for.
class FocusOrder {
 public:
  // Before any widget draws: `tab` when Tab or Shift+Tab was pressed, `pointerPressed` when a
  // mouse button went down. Tab moves over the stops of the last frame, the tree as the user saw
  // it; then gathering starts afresh. When the content changed under a Tab, so that its stop is
  // not drawn, the move is made again at the next frame over the new content's stops.
  void beginFrame(std::optional<TabDirection> tab, bool pointerPressed);

  // Called by a widget that can hold the focus, while it draws. True when Tab moves the focus to
  // it in this frame: the widget then takes the keyboard focus itself. A Tab that lands where
  // the focus is (a window with one stop) moves nothing.
  bool stop(FocusStop stop);

  // Whether Tab takes the focus from `id` to a widget drawn later in this frame: `id` then no
  // longer shows it.
  bool leaving(FocusId id) const { return target_ != 0 && target_ != id; }

  // Whether the focus last moved by the keyboard rather than by a click: widgets other than text
  // entries show their focus ring only then, as the platform does (a click shows where it went).
  bool byKeyboard() const { return byKeyboard_; }

 private:
  std::vector<FocusStop> shown_;         // the last frame's stops, in drawing order
  std::vector<FocusStop> drawn_;         // this frame's, so far
  FocusId target_ = 0;                   // where Tab sends the focus in this frame
  std::optional<TabDirection> lastTab_;  // the move asked for in this frame
  bool retrying_ = false;                // it is a missed one, made again
  bool byKeyboard_ = false;
};

}  // namespace toolkit
