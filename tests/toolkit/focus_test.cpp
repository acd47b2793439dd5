// Keyboard focus as a user meets it: Tab and Shift+Tab through the chat view's entry, button
// and list and round; the ring on exactly the focused widget; the keys each takes; nothing shown
// while the window is not the active one.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "headless.h"
#include "toolkit/color.h"
#include "toolkit/widgets.h"

namespace toolkit {
namespace {

using testing::Headless;

enum class Ring { None, List, Entry, Button };
std::ostream& operator<<(std::ostream& os, Ring r) {
  constexpr const char* kNames[] = {"None", "List", "Entry", "Button"};
  // kNames follows the enumerator order, so a new Ring needs its name at the same index.
  return os << kNames[static_cast<int>(r)];
}

enum class Key { Tab, ShiftTab };

// The chat view as the client builds it: the list above an input row of entry and button.
struct ChatView {
  Headless ui{{480, 360}};
  int taps = 0;
  // It starts at -1 so that filling row 0 still raises it. The fill callback keeps only the
  // maximum.
  std::int64_t lastFilled = -1;  // the highest row index filled so far
  std::vector<std::string> submitted;
  // The list has 1000 rows. End in the focused list leads to row 999 being filled, which the tests
  // read through lastFilled.
  std::shared_ptr<List> list = std::make_shared<List>(
      [] { return std::int64_t{1000}; }, [] { return std::make_shared<Label>("row"); },
      [this](std::int64_t index, Widget&) { lastFilled = std::max(lastFilled, index); });
  std::shared_ptr<Entry> entry = std::make_shared<Entry>();
  std::shared_ptr<Button> button = std::make_shared<Button>("Update", [this] { ++taps; });
  // The outer Border puts the input row in its bottom slot and the list in its last slot, taking
  // the rest. The inner Border puts the button in its fourth slot, at the right, and the entry in
  // its fifth.
  Border root{nullptr, std::make_shared<Border>(nullptr, nullptr, nullptr, button, entry), nullptr,
              nullptr, list};

  ChatView() {
    entry->setOnSubmitted([this](const std::string& text) { submitted.push_back(text); });
    // This first frame records the stops, so the first Tab has a frame to move over.
    ui.frame(root);
  }

  void press(Key key) {
    ImGuiIO& io = ImGui::GetIO();
    // Shift goes in as a modifier event before the Tab press and is released after it, so the Tab
    // frame sees it held.
    if (key == Key::ShiftTab) io.AddKeyEvent(ImGuiMod_Shift, true);
    ui.pressKey(root, ImGuiKey_Tab);
    if (key == Key::ShiftTab) io.AddKeyEvent(ImGuiMod_Shift, false);
  }

  // Which widget the last frame drew the focus ring on; None when there is none, or when the
  // ring's colour shows outside a single widget.
  Ring ring() const {
    const ImU32 focus = toImU32(ui.ctx().color(ColorName::Focus));
    // A colour the frame never drew means no ring at all. Otherwise each widget's rect is tried in
    // turn.
    if (!Headless::drewColor(focus)) return Ring::None;
    if (Headless::drewColorWithin(focus, list->rect())) return Ring::List;
    if (Headless::drewColorWithin(focus, entry->rect())) return Ring::Entry;
    if (Headless::drewColorWithin(focus, button->rect())) return Ring::Button;
    return Ring::None;
  }
};

struct TabCase {
  std::string name;
  std::vector<std::pair<Key, Ring>> steps;  // a key, and where the ring is after it
};
void PrintTo(const TabCase& c, std::ostream* os) {
  *os << c.name;
}

class TabOrderTest : public ::testing::TestWithParam<TabCase> {};

// Each case starts with nothing focused, so the first key, in either direction, lands on the
// entry.
TEST_P(TabOrderTest, TheRingFollowsTabAndShiftTabRoundTheChatView) {
  ChatView view;
  EXPECT_EQ(view.ring(), Ring::None) << "nothing is focused at first";
  for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
    const auto& [key, expected] = GetParam().steps[i];
    view.press(key);
    EXPECT_EQ(view.ring(), expected) << "after step " << i + 1;
  }
}

constexpr auto kTab = Key::Tab, kShiftTab = Key::ShiftTab;
// The order is drawing order: list, entry, button. BackAndForth checks that Shift+Tab from the
// entry reaches the list and that Tab returns from it.
INSTANTIATE_TEST_SUITE_P(Steps, TabOrderTest,
                         ::testing::Values(TabCase{"TabRound",
                                                   {{kTab, Ring::Entry},
                                                    {kTab, Ring::Button},
                                                    {kTab, Ring::List},
                                                    {kTab, Ring::Entry}}},
                                           TabCase{"ShiftTabRound",
                                                   {{kShiftTab, Ring::Entry},
                                                    {kShiftTab, Ring::List},
                                                    {kShiftTab, Ring::Button},
                                                    {kShiftTab, Ring::Entry}}},
                                           TabCase{"BackAndForth",
                                                   {{kTab, Ring::Entry},
                                                    {kShiftTab, Ring::List},
                                                    {kTab, Ring::Entry},
                                                    {kTab, Ring::Button},
                                                    {kShiftTab, Ring::Entry}}}),
                         [](const ::testing::TestParamInfo<TabCase>& tp) { return tp.param.name; });

// Keys follow the focus that Tab gave. Typing and Space go to the entry. Space, Enter and
// KeypadEnter each tap the focused button, which makes 3 taps. End moves only the focused list.
// Coming back to the entry, its draft is kept.
TEST(Focus, EachWidgetTakesItsKeysOnlyWhileFocusedByTab) {
  ChatView view;
  Headless& ui = view.ui;
  view.press(Key::Tab);
  ui.type(view.root, "hi");
  ui.pressKey(view.root, ImGuiKey_Space);
  EXPECT_EQ(view.taps, 0) << "Space in the entry is typing, not a tap";

  view.press(Key::Tab);  // the button
  ui.type(view.root, "x");
  EXPECT_EQ(view.entry->text(), "hi");
  for (ImGuiKey key : {ImGuiKey_Space, ImGuiKey_Enter, ImGuiKey_KeypadEnter})
    ui.pressKey(view.root, key);
  EXPECT_EQ(view.taps, 3);
  EXPECT_TRUE(view.submitted.empty());
  ui.pressKey(view.root, ImGuiKey_End);
  // While the button holds the focus, End leaves lastFilled at the rows the earlier frames filled,
  // below 100.
  EXPECT_LT(view.lastFilled, 100) << "the list is not focused";

  view.press(Key::Tab);  // the list
  ui.pressKey(view.root, ImGuiKey_Space);
  EXPECT_EQ(view.taps, 3);
  ui.pressKey(view.root, ImGuiKey_End);
  // End in the focused list reaches the last of the 1000 rows.
  EXPECT_EQ(view.lastFilled, 999);

  view.press(Key::Tab);  // back in the entry, the draft as it was
  ui.type(view.root, "!");
  ui.pressKey(view.root, ImGuiKey_Enter);
  EXPECT_EQ(view.submitted, std::vector<std::string>{"hi!"});
  EXPECT_EQ(view.taps, 3);
}

// The pressed colour shows throughout the 60 held frames, past the key repeat delay. Yet the whole
// hold gives a single tap.
TEST(Focus, HoldingSpaceOnTheButtonTapsOnceAndShowsItPressed) {
  ChatView view;
  view.press(Key::Tab);
  view.press(Key::Tab);
  const ImU32 pressed = toImU32(view.ui.ctx().color(ColorName::ButtonPressed));
  EXPECT_FALSE(Headless::drewColor(pressed));
  ImGuiIO& io = ImGui::GetIO();
  io.AddKeyEvent(ImGuiKey_Space, true);
  view.ui.frames(view.root, 60);  // past the key repeat delay
  EXPECT_TRUE(Headless::drewColor(pressed));
  io.AddKeyEvent(ImGuiKey_Space, false);
  view.ui.frame(view.root);
  EXPECT_FALSE(Headless::drewColor(pressed));
  EXPECT_EQ(view.taps, 1);
}

TEST(Focus, AClickFocusesWithoutARingExceptOnTheEntry) {
  ChatView view;
  Headless& ui = view.ui;
  // The point (50, 50) lies in the list, which fills everything above the input row.
  ui.click(view.root, 50, 50);
  EXPECT_EQ(view.ring(), Ring::None);
  ui.pressKey(view.root, ImGuiKey_End);
  EXPECT_EQ(view.lastFilled, 999) << "the click focused the list";
  view.press(Key::Tab);
  EXPECT_EQ(view.ring(), Ring::Entry) << "Tab goes on from where the click put the focus";

  // The click taps once and leaves the button focused, so Space taps it again.
  ui.clickCenter(view.root, *view.button);
  EXPECT_EQ(view.taps, 1);
  EXPECT_EQ(view.ring(), Ring::None);
  ui.pressKey(view.root, ImGuiKey_Space);
  EXPECT_EQ(view.taps, 2) << "the click focused the button";

  ui.clickCenter(view.root, *view.entry);
  EXPECT_EQ(view.ring(), Ring::Entry);
}

// The view has a single entry, so Tab and Shift+Tab both resolve to the already focused entry and
// move nothing. The caret therefore stays where LeftArrow put it. Typing "ana", then LeftArrow,
// then "n" gives "anna".
TEST(Focus, TabInTheLoginViewKeepsTheFocusAndTheDraftInItsEntry) {
  Headless ui({480, 360});
  auto entry = std::make_shared<Entry>();
  std::vector<std::string> submitted;
  entry->setOnSubmitted([&](const std::string& text) { submitted.push_back(text); });
  Padded root(std::make_shared<VBox>(std::vector<std::shared_ptr<Widget>>{
      std::make_shared<Spacer>(), std::make_shared<Label>("enter username:"), entry,
      std::make_shared<Spacer>()}));
  ui.frame(root);
  ui.pressKey(root, ImGuiKey_Tab);
  ui.type(root, "ana");
  ui.pressKey(root, ImGuiKey_LeftArrow);
  ImGuiIO& io = ImGui::GetIO();
  ui.pressKey(root, ImGuiKey_Tab);
  io.AddKeyEvent(ImGuiMod_Shift, true);
  ui.pressKey(root, ImGuiKey_Tab);
  io.AddKeyEvent(ImGuiMod_Shift, false);
  ui.type(root, "n");
  EXPECT_TRUE(Headless::drewColorWithin(toImU32(ui.ctx().color(ColorName::Focus)), entry->rect()));
  ui.pressKey(root, ImGuiKey_Enter);
  EXPECT_EQ(submitted, std::vector<std::string>{"anna"}) << "the cursor stayed where it was";
}

// While the window is inactive, neither the ring nor the caret is drawn. The focus itself is kept,
// and both come back with the window.
TEST(Focus, AWindowThatIsNotActiveShowsNoRingAndNoCaret) {
  Headless ui({300, 100});
  auto entry = std::make_shared<Entry>();  // empty, no placeholder: the caret is its only text
  // With an empty label and no callback, this button serves only as a second Tab stop after the
  // entry.
  auto button = std::make_shared<Button>("", nullptr);
  Border root(nullptr, nullptr, nullptr, button, entry);
  ui.frame(root);
  const ImU32 focus = toImU32(ui.ctx().color(ColorName::Focus));
  const ImU32 caret = toImU32(ui.ctx().color(ColorName::Foreground));
  ui.pressKey(root, ImGuiKey_Tab);
  EXPECT_TRUE(Headless::drewColorWithin(focus, entry->rect()));
  EXPECT_TRUE(Headless::drewColorWithin(caret, entry->rect()));

  ui.setWindowActive(false);
  ui.frame(root);
  EXPECT_FALSE(Headless::drewColor(focus));
  EXPECT_FALSE(Headless::drewColor(caret));

  ui.setWindowActive(true);
  ui.frame(root);
  EXPECT_TRUE(Headless::drewColorWithin(focus, entry->rect())) << "the focus was kept";
  EXPECT_TRUE(Headless::drewColorWithin(caret, entry->rect()));
  // Tab from the entry goes to the button, the only other stop.
  ui.pressKey(root, ImGuiKey_Tab);
  EXPECT_TRUE(Headless::drewColorWithin(focus, button->rect()));
  ui.setWindowActive(false);
  // Going inactive hides the ring on the button as well as on the entry.
  ui.frame(root);
  EXPECT_FALSE(Headless::drewColor(focus));
}

}  // namespace
}  // namespace toolkit
