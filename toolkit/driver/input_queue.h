// Input events from GLFW's callbacks, held until a frame takes them. Dear ImGui 1.86 reads keys
// as "down this frame", so a press and its release handed over before one frame would never be
// seen: each frame takes events up to the second key or mouse-button change. UI thread only.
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
};

class InputQueue {
 public:
  void push(const InputEvent& event) { events_.push_back(event); }
  bool empty() const { return next_ == events_.size(); }

  // Removes and returns the events for the next frame, oldest first: everything up to, not
  // including, the second transition.
  std::vector<InputEvent> takeFrame();

 private:
  std::vector<InputEvent> events_;
  std::size_t next_ = 0;
};

}  // namespace toolkit::driver
