// Input events from GLFW's callbacks, held until a frame takes them. UI thread only.
//
// Dear ImGui 1.86 reads keys as "down this frame" and takes a frame's characters before its key
// presses. A frame therefore takes every waiting event except where one frame could not show
// them as they happened: it ends before a key or mouse button changes a second time (a press and
// its release in one frame would never be seen), and before a character that follows a key
// press other than its own (Enter or Backspace then a letter, keys rolled over: the letter would
// land before the key acted).
#pragma once

#include <cstddef>
#include <vector>

namespace toolkit::driver {

// The values of GLFW_RELEASE, GLFW_PRESS and GLFW_REPEAT.
enum class KeyAction { Release = 0, Press = 1, Repeat = 2 };

struct InputEvent {
  enum class Kind { Key, Char, MouseButton, Scroll, Focus, CursorEnter };
  Kind kind = Kind::Char;
  int code = 0;  // Key: key; MouseButton: button; Focus, CursorEnter: 1 or 0
  int scancode = 0;
  KeyAction action = KeyAction::Release;  // Key, MouseButton
  int mods = 0;
  unsigned codepoint = 0;  // Char
  double dx = 0, dy = 0;   // Scroll

  // A change that a frame must see on its own: a key going down or up, a mouse button going
  // down (the mouse backend keeps presses itself and reads releases from the live state).
  bool isTransition() const;
  // A key press that ImGui may act on as a key: any key but Shift, Control, Alt and Super.
  bool isActionPress() const;
};

class InputQueue {
 public:
  void push(const InputEvent& event) { events_.push_back(event); }
  bool empty() const { return next_ == events_.size(); }

  // Removes and returns the events for the next frame, oldest first (see the top of the file).
  std::vector<InputEvent> takeFrame();

 private:
  std::vector<InputEvent> events_;
  std::size_t next_ = 0;
};

}  // namespace toolkit::driver
