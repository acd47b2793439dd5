/*
 * Turns the loop's state into one step, in priority order: input, a due frame, queued work, then
 * waiting.
 */
#include "toolkit/driver/frame_pacing.h"

#include <algorithm>

namespace toolkit::driver {

Clock::duration refreshPeriod(int hertz) {
  constexpr int kDefaultHertz = 60;
  const int rate = hertz > 0 ? hertz : kDefaultHertz;
  // At 60 Hz this is about 16.67 ms; the integer division of the clock's ticks drops any
  // remainder.
  return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / rate;
}

LoopStep FramePacer::next(const LoopState& state, Clock::time_point now) const {
  using Action = LoopStep::Action;
  if (state.inputWaiting) return {.action = Action::Draw};
  const Clock::time_point due = lastFrame_ + period_;
  if (state.frameWanted && now >= due) return {.action = Action::Draw};
  if (state.workPending) {
    // Up to the next frame's turn: the work's result is then shown without delay.
    const Clock::duration untilDue = std::max(due - now, Clock::duration::zero());
    // Work whose frame is already due gets a zero budget, which still runs one item.
    return {.action = Action::RunWork, .budget = std::min(untilDue, workCap_)};
  }
  if (state.frameWanted) return {.action = Action::Wait, .waitHasEnd = true, .waitEnd = due};
  return {.action = Action::Wait};
}

}  // namespace toolkit::driver
