// The one-line entry: submit on Enter, text set without callbacks and without an undo history,
// focus only from the user, kept after Enter, lost when the entry leaves the tree.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "headless.h"
#include "toolkit/color.h"
#include "toolkit/widgets.h"

namespace toolkit {
namespace {

using testing::Headless;

struct EntryProbe {
  std::shared_ptr<Entry> entry = std::make_shared<Entry>();
  std::vector<std::string> submitted;
  bool clearOnSubmit = false;

  EntryProbe() {
    entry->setOnSubmitted([this](const std::string& text) {
      submitted.push_back(text);
      if (clearOnSubmit) entry->setText("");
    });
  }
};

class EntryTest : public ::testing::Test {
 protected:
  Headless ui{{300, 200}};
  EntryProbe a, b;
  VBox root{{a.entry, b.entry, std::make_shared<Spacer>()}};

  void SetUp() override { ui.frame(root); }
  void focus(const EntryProbe& p) { ui.clickCenter(root, *p.entry); }
};

struct EnterKey {
  std::string name;
  ImGuiKey key;
};
void PrintTo(const EnterKey& c, std::ostream* os) {
  *os << c.name;
}

class EntrySubmitTest : public EntryTest, public ::testing::WithParamInterface<EnterKey> {};

TEST_P(EntrySubmitTest, SubmitsTheTextWhileFocused) {
  focus(a);
  ui.type(root, "héllo wörld");
  ui.pressKey(root, GetParam().key);
  EXPECT_EQ(a.submitted, std::vector<std::string>{"héllo wörld"});
  EXPECT_TRUE(b.submitted.empty());
}

TEST_P(EntrySubmitTest, SubmitsAnEmptyText) {
  focus(a);
  ui.pressKey(root, GetParam().key);
  EXPECT_EQ(a.submitted, std::vector<std::string>{""});
}

TEST_P(EntrySubmitTest, NothingWithoutFocus) {
  ui.type(root, "x");
  ui.pressKey(root, GetParam().key);
  EXPECT_TRUE(a.submitted.empty());
  EXPECT_TRUE(b.submitted.empty());
  EXPECT_EQ(a.entry->text(), "");
}

INSTANTIATE_TEST_SUITE_P(Keys, EntrySubmitTest,
                         ::testing::Values(EnterKey{"Enter", ImGuiKey_Enter},
                                           EnterKey{"KeypadEnter", ImGuiKey_KeyPadEnter}),
                         [](const ::testing::TestParamInfo<EnterKey>& tp) {
                           return tp.param.name;
                         });

TEST_F(EntryTest, KeepsTheFocusAfterEnterForTheNextLine) {
  a.clearOnSubmit = true;
  focus(a);
  ui.type(root, "one");
  ui.pressKey(root, ImGuiKey_Enter);
  ui.type(root, "two");
  ui.pressKey(root, ImGuiKey_Enter);
  EXPECT_EQ(a.submitted, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(a.entry->text(), "");
}

TEST_F(EntryTest, TypingInTheFrameRightAfterEnterIsKept) {
  focus(a);
  ui.type(root, "one");
  ImGuiIO& io = ImGui::GetIO();
  io.KeysDown[ImGuiKey_Enter] = true;
  ui.frame(root);
  io.KeysDown[ImGuiKey_Enter] = false;
  ui.type(root, "+");
  EXPECT_EQ(a.submitted, std::vector<std::string>{"one"});
  EXPECT_EQ(a.entry->text(), "one+");
}

TEST_F(EntryTest, SetTextCallsNoCallbackAndShowsAtTheNextFrame) {
  a.entry->setText("preset");
  ui.frames(root, 2);
  EXPECT_EQ(a.entry->text(), "preset");
  EXPECT_TRUE(a.submitted.empty());
  focus(a);
  ui.pressKey(root, ImGuiKey_End);
  ui.type(root, "!");
  EXPECT_EQ(a.entry->text(), "preset!");
}

TEST_F(EntryTest, SetTextWhileFocusedReplacesWhatImGuiIsEditing) {
  focus(a);
  ui.type(root, "typed");
  a.entry->setText("new");
  ui.frame(root);
  EXPECT_EQ(a.entry->text(), "new");
  ui.type(root, "er");
  EXPECT_EQ(a.entry->text(), "newer");
  EXPECT_TRUE(a.submitted.empty());
}

// How the text gets replaced before the undo: by the submit handler or from outside while focused.
struct UndoCase {
  std::string name;
  bool fromSubmitHandler;
};
void PrintTo(const UndoCase& c, std::ostream* os) {
  *os << c.name;
}

class EntryUndoTest : public EntryTest, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(EntryUndoTest, UndoAfterSetTextCannotBringTheOldTextBack) {
  focus(a);
  ui.type(root, "secret");
  ui.type(root, " words");
  // Deletions leave undo records that would put old characters back.
  for (int i = 0; i < 3; ++i) ui.pressKey(root, ImGuiKey_Backspace);
  if (GetParam().fromSubmitHandler) {
    a.clearOnSubmit = true;
    ui.pressKey(root, ImGuiKey_Enter);
  } else {
    a.entry->setText("");
    ui.frame(root);
  }
  ASSERT_EQ(a.entry->text(), "");
  for (int i = 0; i < 3; ++i) ui.pressKey(root, ImGuiKey_Z, /*ctrl=*/true);
  EXPECT_EQ(a.entry->text(), "");
  ui.pressKey(root, ImGuiKey_Y, /*ctrl=*/true);
  EXPECT_EQ(a.entry->text(), "");
  // Escape reverts to the text the entry had when it was set, not to the old one.
  ui.type(root, "x");
  ui.pressKey(root, ImGuiKey_Escape);
  EXPECT_EQ(a.entry->text(), "");
  // And a fresh edit still undoes normally.
  focus(a);
  ui.type(root, "abc");
  ui.pressKey(root, ImGuiKey_Z, /*ctrl=*/true);
  EXPECT_EQ(a.entry->text(), "ab");
}

INSTANTIATE_TEST_SUITE_P(Ways, EntryUndoTest,
                         ::testing::Values(UndoCase{"BySubmitHandler", true},
                                           UndoCase{"WhileFocused", false}),
                         [](const ::testing::TestParamInfo<UndoCase>& tp) {
                           return tp.param.name;
                         });

TEST_F(EntryTest, UndoAfterSetTextWhileUnfocused) {
  focus(a);
  ui.type(root, "old");
  ui.click(root, 150, 190);  // elsewhere: focus leaves
  a.entry->setText("new");
  ui.frame(root);
  focus(a);
  ui.pressKey(root, ImGuiKey_Z, /*ctrl=*/true);
  EXPECT_EQ(a.entry->text(), "new");
}

TEST_F(EntryTest, TabWithNothingFocusedFocusesTheFirstEntry) {
  ui.pressKey(root, ImGuiKey_Tab);
  ui.type(root, "x");
  EXPECT_EQ(a.entry->text(), "x");
  EXPECT_EQ(b.entry->text(), "");
  ui.pressKey(root, ImGuiKey_Tab);
  ui.type(root, "y");
  EXPECT_EQ(b.entry->text(), "y");
}

TEST_F(EntryTest, NoFocusUntilTheUserGivesIt) {
  ui.frames(root, 3);
  ui.type(root, "lost");
  EXPECT_EQ(a.entry->text(), "");
  EXPECT_EQ(b.entry->text(), "");
}

TEST_F(EntryTest, AFocusedEntryThatLeavesTheTreeLosesTheFocus) {
  a.clearOnSubmit = false;
  focus(a);
  ui.type(root, "name");
  EntryProbe other;
  VBox chat{{other.entry}};
  // Replaced in its own submit handler, as a login view is.
  a.entry->setOnSubmitted([&](const std::string& text) { a.submitted.push_back(text); });
  ui.pressKey(root, ImGuiKey_Enter);
  ASSERT_EQ(a.submitted, std::vector<std::string>{"name"});
  ui.frames(chat, 2);
  ui.type(chat, "more");
  ui.pressKey(chat, ImGuiKey_Enter);
  EXPECT_EQ(other.entry->text(), "");
  EXPECT_TRUE(other.submitted.empty());
  // Back in the tree it does not get keys either: the focus is gone, not suspended.
  ui.frame(root);
  ui.type(root, "zz");
  ui.pressKey(root, ImGuiKey_Enter);
  EXPECT_EQ(a.entry->text(), "name");
  EXPECT_EQ(a.submitted, std::vector<std::string>{"name"});
  // Tab in the new tree reaches its entry.
  ui.pressKey(chat, ImGuiKey_Tab);
  ui.type(chat, "hi");
  EXPECT_EQ(other.entry->text(), "hi");
}

TEST_F(EntryTest, CopyAndPasteGoThroughTheIoClipboard) {
  static std::string clipboard;  // the io callbacks take no capture
  ImGuiIO& io = ImGui::GetIO();
  io.SetClipboardTextFn = [](void*, const char* text) { clipboard = text; };
  io.GetClipboardTextFn = [](void*) { return clipboard.c_str(); };
  focus(a);
  ui.type(root, "copy me");
  ui.pressKey(root, ImGuiKey_A, /*ctrl=*/true);
  ui.pressKey(root, ImGuiKey_C, /*ctrl=*/true);
  EXPECT_EQ(clipboard, "copy me");
  clipboard = "pasted ";
  focus(b);
  ui.pressKey(root, ImGuiKey_V, /*ctrl=*/true);
  ui.pressKey(root, ImGuiKey_V, /*ctrl=*/true);
  EXPECT_EQ(b.entry->text(), "pasted pasted ");
}

TEST_F(EntryTest, ShowsThePlaceholderOnlyWhileEmpty) {
  a.entry->setPlaceholder("kel dorny");
  const ImU32 placeholder = toImU32(ui.ctx().color(ColorName::Placeholder));
  ui.frame(root);
  EXPECT_TRUE(Headless::drewColor(placeholder));
  a.entry->setText("x");
  ui.frame(root);
  EXPECT_FALSE(Headless::drewColor(placeholder));
}

}  // namespace
}  // namespace toolkit
