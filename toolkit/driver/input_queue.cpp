#include "toolkit/driver/input_queue.h"

#include <GLFW/glfw3.h>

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

std::vector<InputEvent> InputQueue::takeFrame() {
  std::vector<InputEvent> frame;
  bool sawTransition = false;
  while (next_ < events_.size()) {
    const InputEvent& event = events_[next_];
    if (event.isTransition()) {
      if (sawTransition) break;
      sawTransition = true;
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
