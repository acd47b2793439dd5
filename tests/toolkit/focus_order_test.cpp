// Where Tab and Shift+Tab take the focus, as pure logic over the stops a frame drew.
#include "toolkit/focus_order.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace toolkit {
namespace {

// These are distinct nonzero ids. Zero stands for "nothing focused" in stops(), drawChat() and the
// cases.
constexpr FocusId kList = 11, kEntry = 22, kButton = 33, kOtherEntry = 44;
constexpr auto kForward = TabDirection::Forward, kBackward = TabDirection::Backward;

// The stops in drawing order, `focused` the one holding the focus (0: none).
std::vector<FocusStop> stops(std::vector<FocusId> ids, FocusId focused) {
  std::vector<FocusStop> result;
  for (FocusId id : ids)
    result.push_back(
        {.id = id, .typing = id == kEntry || id == kOtherEntry, .focused = id == focused});
  return result;
}

struct NextCase {
  std::string name;
  std::vector<FocusId> ids;
  FocusId focused;
  TabDirection direction;
  // This is nullopt only when no stops were drawn.
  std::optional<FocusId> expected;
};
void PrintTo(const NextCase& c, std::ostream* os) {
  *os << c.name;
}

class NextFocusTest : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextFocusTest, MovesThroughTheStopsInDrawingOrderAndRoundTheEnds) {
  const NextCase& c = GetParam();
  EXPECT_EQ(nextFocus(stops(c.ids, c.focused), c.direction), c.expected);
}

// The chat view draws its list, then the input row's entry and button.
const std::vector<FocusId> kChat = {kList, kEntry, kButton};

// With a focused stop, Tab goes to the next stop in drawing order and Shift+Tab to the previous
// one, both wrapping at the ends. For example, in kChat Shift+Tab from kList (index 0) wraps to
// kButton (index 2). With nothing focused, either direction picks the first typing stop. If there
// is none, Tab picks the first stop and Shift+Tab the last.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextFocusTest,
    ::testing::Values(
        NextCase{"EntryTabButton", kChat, kEntry, kForward, kButton},
        NextCase{"ButtonTabRoundToList", kChat, kButton, kForward, kList},
        NextCase{"ListTabEntry", kChat, kList, kForward, kEntry},
        NextCase{"EntryShiftTabRoundToList", kChat, kEntry, kBackward, kList},
        NextCase{"ListShiftTabRoundToButton", kChat, kList, kBackward, kButton},
        NextCase{"ButtonShiftTabEntry", kChat, kButton, kBackward, kEntry},
        NextCase{"NothingFocusedTabFirstEntry", kChat, 0, kForward, kEntry},
        NextCase{"NothingFocusedShiftTabFirstEntry", kChat, 0, kBackward, kEntry},
        NextCase{
            "TwoEntriesNothingFocusedTheFirst", {kList, kEntry, kOtherEntry}, 0, kForward, kEntry},
        NextCase{"NoEntryNothingFocusedTabFirst", {kList, kButton}, 0, kForward, kList},
        NextCase{"NoEntryNothingFocusedShiftTabLast", {kList, kButton}, 0, kBackward, kButton},
        NextCase{"OneStopTabStays", {kEntry}, kEntry, kForward, kEntry},
        NextCase{"OneStopShiftTabStays", {kEntry}, kEntry, kBackward, kEntry},
        NextCase{"NoStops", {}, 0, kForward, std::nullopt}),
    [](const ::testing::TestParamInfo<NextCase>& tp) { return tp.param.name; });

// Draws one frame of the chat view's stops: the one Tab picks takes the focus from the focused.
FocusId drawChat(FocusOrder& order, FocusId focused) {
  for (const FocusId id : kChat)
    if (order.stop({.id = id, .typing = id == kEntry, .focused = id == focused})) focused = id;
  return focused;
}

// Each beginFrame's tab is resolved against the stops of the previous frame and applied while this
// frame draws. A nullopt frame moves nothing. Trace from nothing focused: Tab gives kEntry. Then
// Tab, Tab gives kButton, then wraps to kList. Then Shift+Tab, Shift+Tab steps back to kButton,
// then kEntry.
TEST(FocusOrder, TabMovesOverTheLastFrameAndEachFrameAtMostOnce) {
  FocusOrder order;
  // The second argument is whether the frame began with a pointer press; the last test shows what
  // true does.
  order.beginFrame(kForward, false);  // nothing drawn yet: nowhere to go
  FocusId focused = drawChat(order, 0);
  EXPECT_EQ(focused, 0u);
  const struct {
    std::optional<TabDirection> tab;
    FocusId expected;
  } steps[] = {{kForward, kEntry},    {std::nullopt, kEntry}, {kForward, kButton},
               {kForward, kList},     {kBackward, kButton},   {kBackward, kEntry},
               {std::nullopt, kEntry}};
  for (const auto& step : steps) {
    order.beginFrame(step.tab, false);
    focused = drawChat(order, focused);
    EXPECT_EQ(focused, step.expected);
  }
}

// The last frame drew one stop, already focused, so Tab resolves to that same stop. stop() refuses
// it, yet the tab still switches on keyboard mode.
TEST(FocusOrder, ATabThatLandsWhereTheFocusIsMovesNothing) {
  FocusOrder order;
  order.beginFrame(std::nullopt, false);
  order.stop({.id = kEntry, .typing = true, .focused = true});
  order.beginFrame(kForward, false);
  EXPECT_FALSE(order.stop({.id = kEntry, .typing = true, .focused = true}))
      << "taking the focus again would reset the entry's edit state";
  EXPECT_TRUE(order.byKeyboard());
}

// Here the previous frame drew only kOtherEntry, so Tab aims at it. The chat frame does not draw
// it, so the move misses. It is carried one frame and resolved again against the chat stops.
TEST(FocusOrder, ATabOverContentThatLeftMovesOverTheNewContentAtTheNextFrame) {
  FocusOrder order;
  order.beginFrame(std::nullopt, false);
  order.stop({.id = kOtherEntry, .typing = true, .focused = false});  // the old content
  order.beginFrame(kForward, false);
  EXPECT_EQ(drawChat(order, 0), 0u) << "the old content's entry is not drawn";
  order.beginFrame(std::nullopt, false);
  // There is no new tab, but the carried move now sees kChat as last drawn, and its first typing
  // stop is kEntry.
  EXPECT_EQ(drawChat(order, 0), kEntry);
  // Once only: a move that misses again is dropped.
  order.beginFrame(std::nullopt, false);
  order.stop({.id = kOtherEntry, .typing = true, .focused = false});
  order.beginFrame(kForward, false);
  drawChat(order, 0);
  order.beginFrame(std::nullopt, false);
  // The carried move is resolved against the chat stops and wants kEntry, which this frame does
  // not draw. It misses a second time and is dropped.
  order.stop({.id = kOtherEntry, .typing = true, .focused = false});
  order.beginFrame(std::nullopt, false);
  EXPECT_EQ(drawChat(order, 0), 0u);
}

// Tab switches keyboard mode on. It survives frames without a tab and goes off only at a frame
// begun with a pointer press.
TEST(FocusOrder, ByKeyboardFromATabUntilAPointerPress) {
  FocusOrder order;
  EXPECT_FALSE(order.byKeyboard());
  order.beginFrame(std::nullopt, false);
  drawChat(order, 0);
  order.beginFrame(kForward, false);
  drawChat(order, 0);
  EXPECT_TRUE(order.byKeyboard());
  order.beginFrame(std::nullopt, false);
  EXPECT_TRUE(order.byKeyboard());
  order.beginFrame(std::nullopt, true);
  EXPECT_FALSE(order.byKeyboard());
}

}  // namespace
}  // namespace toolkit
