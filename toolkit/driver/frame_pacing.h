// When the event loop draws, runs queued work or waits. Swapping buffers does not wait for the
// display everywhere (Xvfb, vsync off), so the loop paces itself: input is answered with a frame
// at once, any other frame (queued work shown, settling) comes no sooner than one display refresh
// after the previous one, and queued work fills the time in between. No GLFW: decided here,
// carried out by the window.
#pragma once

#include <chrono>

namespace toolkit::driver {

using Clock = std::chrono::steady_clock;

// One display refresh at `hertz`; 60 Hz when the display does not say (0 or less).
Clock::duration refreshPeriod(int hertz);

// What the loop knows at the start of a turn.
struct LoopState {
  bool inputWaiting = false;  // events a frame has not taken yet
  bool frameWanted = false;   // something changed on screen or is settling
  bool workPending = false;   // queued UI work
};

struct LoopStep {
  enum class Action { Draw, RunWork, Wait };
  Action action = Action::Wait;
  // RunWork: how long the work may run (it runs at least one item, even with zero).
  Clock::duration budget{};
  // Wait: until events come or, when a frame is wanted, until this moment.
  bool waitHasEnd = false;
  Clock::time_point waitEnd{};
};

class FramePacer {
 public:
  // workCap: the longest stretch of queued work between two looks at input.
  FramePacer(Clock::duration period, Clock::duration workCap)
      : period_(period), workCap_(workCap) {}

  LoopStep next(const LoopState& state, Clock::time_point now) const;
  // A frame was started at `at`; frames start at most once a period, so they are shown so too.
  void frameStarted(Clock::time_point at) { lastFrame_ = at; }

 private:
  Clock::duration period_;
  Clock::duration workCap_;
  Clock::time_point lastFrame_{};  // long ago: the first frame is due at once
};

}  // namespace toolkit::driver
