#include "toolkit/driver/frame_pacing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace toolkit::driver {
namespace {

using namespace std::chrono_literals;
using Action = LoopStep::Action;

constexpr auto kPeriod = 16ms;
constexpr auto kCap = 8ms;

struct PaceCase {
  std::string name;
  LoopState state;
  Clock::duration sinceLastFrame;
  Action action;
  Clock::duration budget = {};       // RunWork
  bool waitHasEnd = false;           // Wait
  Clock::duration waitFromNow = {};  // Wait with an end
};

void PrintTo(const PaceCase& c, std::ostream* os) {
  *os << c.name;
}

class FramePacerStep : public ::testing::TestWithParam<PaceCase> {};

TEST_P(FramePacerStep, DrawsForInputAtOnceAndPacesEverythingElse) {
  const PaceCase& c = GetParam();
  FramePacer pacer(kPeriod, kCap);
  const Clock::time_point start = Clock::now();
  pacer.frameStarted(start);
  const Clock::time_point now = start + c.sinceLastFrame;
  const LoopStep step = pacer.next(c.state, now);
  ASSERT_EQ(step.action, c.action);
  if (c.action == Action::RunWork) {
    EXPECT_EQ(step.budget, c.budget);
  }
  if (c.action == Action::Wait) {
    EXPECT_EQ(step.waitHasEnd, c.waitHasEnd);
    if (c.waitHasEnd) {
      EXPECT_EQ(step.waitEnd, now + c.waitFromNow);
    }
  }
}

constexpr LoopState kInput{.inputWaiting = true, .frameWanted = true, .workPending = true};
constexpr LoopState kWantedWithWork{.frameWanted = true, .workPending = true};
constexpr LoopState kWanted{.frameWanted = true};
constexpr LoopState kWorkOnly{.workPending = true};
constexpr LoopState kNothing{};

INSTANTIATE_TEST_SUITE_P(
    Cases, FramePacerStep,
    ::testing::Values(
        // Input is answered at once, ahead of queued work, however recent the last frame.
        PaceCase{"InputRightAfterAFrame", kInput, 1ms, Action::Draw},
        // Work gets the time up to the next frame's turn, never more than the cap at once.
        PaceCase{"WorkEarlyInThePeriodIsCapped", kWantedWithWork, 2ms, Action::RunWork, kCap},
        PaceCase{"WorkLateInThePeriodStopsAtTheFrame", kWantedWithWork, 11ms, Action::RunWork, 5ms},
        PaceCase{"FrameDueWithWorkWaiting", kWantedWithWork, kPeriod, Action::Draw},
        // After a quiet spell the first work item runs alone, so its result is shown at once.
        PaceCase{"WorkAfterAQuietSpell", kWorkOnly, 1s, Action::RunWork, 0ms},
        // A settling frame waits for its turn; the wait ends then or with the next event.
        PaceCase{"SettlingFrameNotDue", kWanted, 4ms, Action::Wait, {}, true, 12ms},
        PaceCase{"SettlingFrameDue", kWanted, 20ms, Action::Draw},
        // Nothing to do: wait for events with no end, so an idle window never wakes.
        PaceCase{"Idle", kNothing, 1ms, Action::Wait, {}, false}),
    [](const ::testing::TestParamInfo<PaceCase>& param) { return param.param.name; });

TEST(FramePacer, FirstFrameIsDueAtOnce) {
  const FramePacer pacer(kPeriod, kCap);
  EXPECT_EQ(pacer.next({.frameWanted = true}, Clock::now()).action, Action::Draw);
}

TEST(FramePacer, FramesWhileOnlyWorkIsPendingComeOncePerPeriod) {
  // Simulated flood: work always pending, each item 1 ms, each frame 3 ms.
  FramePacer pacer(kPeriod, kCap);
  Clock::time_point now = Clock::now();
  int frames = 0;
  const Clock::time_point end = now + 1s;
  while (now < end) {
    const LoopStep step = pacer.next(kWantedWithWork, now);
    ASSERT_NE(step.action, Action::Wait);
    if (step.action == Action::Draw) {
      pacer.frameStarted(now);
      now += 3ms;
      ++frames;
    } else {
      ASSERT_LE(step.budget, kCap);
      now += std::max(step.budget, Clock::duration(1ms));
    }
  }
  EXPECT_GE(frames, 1000 / 17);
  EXPECT_LE(frames, 1000 / 16 + 1);
}

TEST(RefreshPeriod, FollowsTheDisplayAndFallsBackTo60Hz) {
  EXPECT_EQ(refreshPeriod(120), std::chrono::duration_cast<Clock::duration>(1s) / 120);
  EXPECT_EQ(refreshPeriod(0), std::chrono::duration_cast<Clock::duration>(1s) / 60);
  EXPECT_EQ(refreshPeriod(-1), refreshPeriod(0));
}

}  // namespace
}  // namespace toolkit::driver
