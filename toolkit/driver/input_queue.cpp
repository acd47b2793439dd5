/*
 * Splits queued GLFW events into frames: takeFrame walks events_ from next_, classifies each
 * transition through isTransition and isTyping, and stops at the first event the frame cannot also
 * show. typingKeysDown_ outlives a frame, so a release can be matched to a press taken earlier.
 * events_ is cleared only once every event is taken, so next_ stays a valid index between calls.
 */
#include "toolkit/driver/input_queue.h"

#include <GLFW/glfw3.h>

#include <algorithm>

namespace toolkit::driver {

// Events take GLFW's int action by a plain cast to KeyAction, so the values must match.
static_assert(static_cast<int>(KeyAction::Release) == GLFW_RELEASE);
static_assert(static_cast<int>(KeyAction::Press) == GLFW_PRESS);
static_assert(static_cast<int>(KeyAction::Repeat) == GLFW_REPEAT);

bool InputEvent::isTransition() const {
  switch (kind) {
    case Kind::Key:
      return action != KeyAction::Repeat;
    case Kind::MouseButton:
      return action == KeyAction::Press;
    default:
      return false;
  }
}

namespace {

// A key or mouse button; the same number names different things in the two.
struct Switch {
  InputEvent::Kind kind;
  int code;
  bool operator==(const Switch&) const = default;
};

}  // namespace

// A press counts as typing only when the very next queued event is a Char; a release counts only
// when noteTyping recorded its press.
bool InputQueue::isTyping(std::size_t index) const {
  const InputEvent& event = events_[index];
  if (event.kind != InputEvent::Kind::Key) return false;
  if (event.action == KeyAction::Release) {
    return std::find(typingKeysDown_.begin(), typingKeysDown_.end(), event.code) !=
           typingKeysDown_.end();
  }
  // GLFW reports a key's character right after the key itself.
  return index + 1 < events_.size() && events_[index + 1].kind == InputEvent::Kind::Char;
}

void InputQueue::noteTyping(const InputEvent& key) {
  const auto down = std::find(typingKeysDown_.begin(), typingKeysDown_.end(), key.code);
  if (key.action == KeyAction::Release && down != typingKeysDown_.end())
    typingKeysDown_.erase(down);
  if (key.action == KeyAction::Press && down == typingKeysDown_.end())
    typingKeysDown_.push_back(key.code);
}

std::vector<InputEvent> InputQueue::takeFrame() {
  std::vector<InputEvent> frame;
  std::vector<Switch> changed;
  bool alone = false;  // the frame holds a change that is not typing
  while (next_ < events_.size()) {
    const InputEvent& event = events_[next_];
    if (event.kind == InputEvent::Kind::Char && alone) break;
    if (event.isTransition()) {
      const Switch what{event.kind, event.code};
      const bool typing = isTyping(next_);
      // Example: Press A, Char a, press Tab. A's press is typing, so alone stays false; Tab is not
      // typing and changed already holds A, so the frame ends before Tab.
      if (alone || (!typing && !changed.empty())) break;
      if (std::find(changed.begin(), changed.end(), what) != changed.end()) break;
      changed.push_back(what);
      alone = !typing;
      if (typing) noteTyping(event);
    }
    frame.push_back(event);
    ++next_;
  }
  if (next_ == events_.size()) {
    events_.clear();
    next_ = 0;
  }
  return frame;
}

}  // namespace toolkit::driver
