#include "toolkit/driver/input_queue.h"

#include <GLFW/glfw3.h>

#include <algorithm>

namespace toolkit::driver {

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

bool InputEvent::isActionPress() const {
  const bool modifier = code >= GLFW_KEY_LEFT_SHIFT && code <= GLFW_KEY_RIGHT_SUPER;
  return kind == Kind::Key && action == KeyAction::Press && !modifier;
}

namespace {

// A key or mouse button; the same number names different things in the two.
struct Switch {
  InputEvent::Kind kind;
  int code;
  bool operator==(const Switch&) const = default;
};

}  // namespace

std::vector<InputEvent> InputQueue::takeFrame() {
  std::vector<InputEvent> frame;
  std::vector<Switch> changed;
  // The last event taken was an action press, so a character now is that key's own; any other
  // action press in the frame is "unpaired", and a character after it must wait a frame.
  bool lastWasActionPress = false;
  bool unpairedActionPress = false;
  while (next_ < events_.size()) {
    const InputEvent& event = events_[next_];
    if (event.isTransition()) {
      const Switch what{event.kind, event.code};
      if (std::find(changed.begin(), changed.end(), what) != changed.end()) break;
      changed.push_back(what);
    }
    if (event.kind == InputEvent::Kind::Char) {
      if (unpairedActionPress) break;
      lastWasActionPress = false;
    } else if (event.kind != InputEvent::Kind::Key || event.action != KeyAction::Repeat) {
      unpairedActionPress = unpairedActionPress || lastWasActionPress;
      lastWasActionPress = event.isActionPress();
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
