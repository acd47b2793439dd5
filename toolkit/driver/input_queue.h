// Input events from GLFW's callbacks, held until a frame takes them. UI thread only.
//
// Typing goes to Dear ImGui as fast as it comes: a frame takes every waiting event except where
// one frame could not show them as they happened.
// - A key or mouse button that changes a second time waits for the next frame, so every change
//   is seen by the frame that shows its effect.
// - A change that is not typing has its frame to itself, and a character after it waits: ImGui
//   acts on such keys a frame late (Tab moves the focus, Enter may replace the content, a click
//   activates a widget) and takes a frame's characters before its keys. Typing is a key press
//   directly followed by its character, and that key's release.
#pragma once

#include <cstddef>
#include <vector>

namespace toolkit::driver {

// The values of GLFW_RELEASE, GLFW_PRESS and GLFW_REPEAT.
enum class KeyAction { Release = 0, Press = 1, Repeat = 2 };

struct InputEvent {
  enum class Kind { Key, Char, MouseButton, CursorPos, Scroll, Focus, CursorEnter };
  Kind kind = Kind::Char;
  int code = 0;  // Key: key; MouseButton: button; Focus, CursorEnter: 1 or 0
  int scancode = 0;
  KeyAction action = KeyAction::Release;  // Key, MouseButton
  int mods = 0;
  unsigned codepoint = 0;  // Char
  double dx = 0, dy = 0;   // Scroll: offsets; CursorPos: position

  // A change that a frame must see: a key going down or up, a mouse button going down (the
  // mouse backend keeps presses itself and reads releases from the live state).
  bool isTransition() const;
};

class InputQueue {
 public:
  void push(const InputEvent& event) { events_.push_back(event); }
  bool empty() const { return next_ == events_.size(); }

  // Removes and returns the events for the next frame, oldest first (see the top of the file).
  std::vector<InputEvent> takeFrame();

 private:
  // Whether the transition events_[index] is typing (see the top of the file).
  bool isTyping(std::size_t index) const;
  // A typing key's press or release was taken.
  void noteTyping(const InputEvent& key);

  std::vector<InputEvent> events_;
  std::size_t next_ = 0;
  std::vector<int> typingKeysDown_;  // keys whose press gave a character, until released
};

}  // namespace toolkit::driver
