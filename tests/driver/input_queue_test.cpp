#include "toolkit/driver/input_queue.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <initializer_list>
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

constexpr int kShift = GLFW_KEY_LEFT_SHIFT;
constexpr int kBackspace = GLFW_KEY_BACKSPACE;
constexpr int kTab = GLFW_KEY_TAB;

// A few letters per event, so that a frame split reads at a glance: "Pa" press a, "Ra" release a,
// "ta" repeat a, "ca" char a, "M0"/"m0" mouse button 0 down/up, "s" scroll; Shift is "S",
// Backspace "B" and Tab "T" (their key codes are no letters). "E" stands for Enter.
std::string describe(const InputEvent& e) {
  const char k = e.code == kShift       ? 'S'
                 : e.code == kBackspace ? 'B'
                 : e.code == kTab       ? 'T'
                                        : static_cast<char>(e.code);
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

TEST_P(InputQueueSplit, FramesSplitOnlyWhereOneFrameCannotShowTheEvents) {
  EXPECT_EQ(frames(GetParam().events), GetParam().frames);
}

// Typing: a key press directly followed by its character, then the key's release.
std::vector<InputEvent> typed(char c) {
  return {press(c), character(static_cast<unsigned>(c)), release(c)};
}

std::vector<InputEvent> join(std::initializer_list<std::vector<InputEvent>> parts) {
  std::vector<InputEvent> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputQueueSplit,
    ::testing::Values(
        SplitCase{"Empty", {}, {}},
        // A tap that came in one burst must still show the key down for a frame.
        SplitCase{"TapInOneBurst", {press('E'), release('E')}, {"PE", "RE"}},
        SplitCase{
            "DifferentKeysShareAFrame",
            {press('a'), character('a'), press('b'), character('b'), release('a'), release('b')},
            {"Pa ca Pb cb", "Ra Rb"}},
        // Typed one key at a time: each release shares a frame with the next key's press.
        SplitCase{"TypedWord",
                  join({typed('a'), typed('b'), typed('c')}),
                  {"Pa ca", "Ra Pb cb", "Rb Pc cc", "Rc"}},
        SplitCase{
            "SameLetterTwice", join({typed('a'), typed('a')}), {"Pa ca", "Ra", "Pa ca", "Ra"}},
        // Tab moves the focus a frame late: what follows it must not share its frames.
        SplitCase{"TabThenTyping",
                  join({{press(kTab), release(kTab)}, typed('a'), typed('b')}),
                  {"PT", "RT", "Pa ca", "Ra Pb cb", "Rb"}},
        SplitCase{"TypingThenEnter",
                  join({typed('a'), {press('E'), release('E')}}),
                  {"Pa ca", "Ra", "PE", "RE"}},
        // X11 repeats a held key as repeat and character: they ride along.
        SplitCase{"HeldLetterRepeats",
                  {press('x'), character('x'), repeat('x'), character('x'), release('x')},
                  {"Px cx tx cx", "Rx"}},
        SplitCase{"ShiftHeldAcrossALetter",
                  {press(kShift), press('a'), character('A'), release('a'), release(kShift)},
                  {"PS", "Pa cA", "Ra", "RS"}},
        // ImGui takes a frame's characters before its keys: a letter rolled over a Backspace
        // must not be typed before the Backspace deletes.
        SplitCase{
            "LetterRolledOverBackspace",
            {press(kBackspace), press('c'), character('c'), release(kBackspace), release('c')},
            {"PB", "Pc cc", "RB", "Rc"}},
        // The mouse backend latches a press and reads releases live: only presses split. A
        // click activates a widget a frame late, so typing waits for the next frame.
        SplitCase{"DoubleClickInOneBurst",
                  {mouse(0, KeyAction::Press), mouse(0, KeyAction::Release),
                   mouse(0, KeyAction::Press), mouse(0, KeyAction::Release)},
                  {"M0 m0", "M0 m0"}},
        SplitCase{"ClickThenTyping",
                  join({{mouse(0, KeyAction::Press), mouse(0, KeyAction::Release)}, typed('q')}),
                  {"M0 m0", "Pq cq", "Rq"}},
        SplitCase{"ScrollAndCharsNeverSplit",
                  {scroll(), character('q'), scroll(), character('r')},
                  {"s cq s cr"}}),
    [](const ::testing::TestParamInfo<SplitCase>& param) { return param.param.name; });

TEST(InputQueue, EventsPushedAfterAPartialTakeKeepTheirOrder) {
  InputQueue queue;
  const auto take = [&queue] {
    std::string frame;
    for (const auto& e : queue.takeFrame()) frame += describe(e) + " ";
    return frame;
  };
  for (const auto& e : typed('a')) queue.push(e);
  EXPECT_EQ(take(), "Pa ca ");
  // The release left waiting is still known as typing, so the next letter shares its frame.
  for (const auto& e : typed('b')) queue.push(e);
  EXPECT_EQ(take(), "Ra Pb cb ");
  queue.push(press('E'));
  EXPECT_EQ(take(), "Rb ");
  EXPECT_EQ(take(), "PE ");
  EXPECT_TRUE(queue.empty());
}

}  // namespace
}  // namespace toolkit::driver
