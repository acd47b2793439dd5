#include "toolkit/driver/input_queue.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace toolkit::driver {
namespace {

using Kind = InputEvent::Kind;

InputEvent key(int code, KeyAction action) {
  return {.kind = Kind::Key, .code = code, .action = action};
}
InputEvent press(int code) {
  return key(code, KeyAction::Press);
}
InputEvent release(int code) {
  return key(code, KeyAction::Release);
}
InputEvent repeat(int code) {
  return key(code, KeyAction::Repeat);
}
InputEvent character(unsigned c) {
  return {.kind = Kind::Char, .codepoint = c};
}
InputEvent mouse(int button, KeyAction action) {
  return {.kind = Kind::MouseButton, .code = button, .action = action};
}
InputEvent scroll() {
  return {.kind = Kind::Scroll, .dy = 1};
}

// One letter per event, so that a frame split reads at a glance: "Pa" press a, "Ra" release a,
// "ta" repeat a, "ca" char a, "M0"/"m0" mouse button 0 down/up, "s" scroll.
std::string describe(const InputEvent& e) {
  const auto k = static_cast<char>(e.code);
  switch (e.kind) {
    case Kind::Key:
      return std::string(1, e.action == KeyAction::Press     ? 'P'
                            : e.action == KeyAction::Release ? 'R'
                                                             : 't') +
             k;
    case Kind::Char:
      return std::string("c") + static_cast<char>(e.codepoint);
    case Kind::MouseButton:
      return std::string(e.action == KeyAction::Press ? "M" : "m") + std::to_string(e.code);
    case Kind::Scroll:
      return "s";
    default:
      return "?";
  }
}

std::vector<std::string> frames(const std::vector<InputEvent>& events) {
  InputQueue queue;
  for (const auto& e : events) queue.push(e);
  std::vector<std::string> out;
  while (!queue.empty()) {
    std::string frame;
    for (const auto& e : queue.takeFrame()) frame += describe(e) + " ";
    if (!frame.empty()) frame.pop_back();
    out.push_back(frame);
    if (out.size() > events.size()) break;  // no progress: fail below instead of hanging
  }
  return out;
}

struct SplitCase {
  std::string name;
  std::vector<InputEvent> events;
  std::vector<std::string> frames;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << c.name;
}

class InputQueueSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(InputQueueSplit, EachKeyChangeGetsAFrameOfItsOwn) {
  EXPECT_EQ(frames(GetParam().events), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputQueueSplit,
    ::testing::Values(
        SplitCase{"Empty", {}, {}},
        // A tap that came in one burst must still show the key down for a frame.
        SplitCase{"TapInOneBurst", {press('E'), release('E')}, {"PE", "RE"}},
        SplitCase{"TypedWordThenEnter",
                  {press('a'), character('a'), release('a'), press('b'), character('b'),
                   release('b'), press('E'), release('E')},
                  {"Pa ca", "Ra", "Pb cb", "Rb", "PE", "RE"}},
        // Repeats and characters ride along with the change before them.
        SplitCase{"RepeatsRideAlong",
                  {press('x'), repeat('x'), character('x'), repeat('x'), release('x')},
                  {"Px tx cx tx", "Rx"}},
        SplitCase{"ShiftHeldAcrossALetter",
                  {press('S'), press('a'), character('A'), release('a'), release('S')},
                  {"PS", "Pa cA", "Ra", "RS"}},
        // The mouse backend latches a press and reads releases live: only presses split.
        SplitCase{"DoubleClickInOneBurst",
                  {mouse(0, KeyAction::Press), mouse(0, KeyAction::Release),
                   mouse(0, KeyAction::Press), mouse(0, KeyAction::Release)},
                  {"M0 m0", "M0 m0"}},
        SplitCase{"ScrollAndCharsNeverSplit",
                  {scroll(), character('q'), scroll(), character('r')},
                  {"s cq s cr"}}),
    [](const ::testing::TestParamInfo<SplitCase>& param) { return param.param.name; });

TEST(InputQueue, EventsPushedAfterAPartialTakeKeepTheirOrder) {
  InputQueue queue;
  queue.push(press('a'));
  queue.push(release('a'));
  EXPECT_EQ(queue.takeFrame().size(), 1u);
  queue.push(press('b'));
  const auto second = queue.takeFrame();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(describe(second[0]), "Ra");
  const auto third = queue.takeFrame();
  ASSERT_EQ(third.size(), 1u);
  EXPECT_EQ(describe(third[0]), "Pb");
  EXPECT_TRUE(queue.empty());
}

}  // namespace
}  // namespace toolkit::driver
