// The one-line entry: submit on Enter, text set without callbacks and without an undo history,
// focus only from the user, kept after Enter and Escape, lost when the entry leaves the tree;
// typed and pasted text kept byte for byte.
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
                                           EnterKey{"KeypadEnter", ImGuiKey_KeypadEnter}),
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
  io.AddKeyEvent(ImGuiKey_Enter, true);
  ui.frame(root);
  io.AddKeyEvent(ImGuiKey_Enter, false);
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
  // Escape brings back neither the old text nor the text the entry had when it was set.
  ui.type(root, "x");
  ui.pressKey(root, ImGuiKey_Escape);
  EXPECT_EQ(a.entry->text(), "x");
  // And a fresh edit still undoes normally.
  focus(a);
  ui.type(root, "abc");
  ui.pressKey(root, ImGuiKey_Z, /*ctrl=*/true);
  EXPECT_EQ(a.entry->text(), "xab");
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
  ImGuiPlatformIO& io = ImGui::GetPlatformIO();
  io.Platform_SetClipboardTextFn = [](ImGuiContext*, const char* text) { clipboard = text; };
  io.Platform_GetClipboardTextFn = [](ImGuiContext*) { return clipboard.c_str(); };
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

// How long Escape is held: a press, and past ImGui's repeat delay.
struct EscapeCase {
  std::string name;
  int framesHeld;
};
void PrintTo(const EscapeCase& c, std::ostream* os) {
  *os << c.name;
}

class EntryEscapeTest : public EntryTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EntryEscapeTest, KeepsTheDraftAndTheFocus) {
  a.entry->setText("set");  // what ImGui would put back is neither this nor the empty text
  ui.frame(root);
  focus(a);
  ui.pressKey(root, ImGuiKey_End);
  ui.type(root, " draft");
  ImGuiIO& io = ImGui::GetIO();
  io.AddKeyEvent(ImGuiKey_Escape, true);
  ui.frames(root, GetParam().framesHeld);
  io.AddKeyEvent(ImGuiKey_Escape, false);
  ui.frame(root);
  EXPECT_EQ(a.entry->text(), "set draft");
  ui.type(root, "!");
  ui.pressKey(root, ImGuiKey_Enter);
  EXPECT_EQ(a.submitted, std::vector<std::string>{"set draft!"});
}

INSTANTIATE_TEST_SUITE_P(Holds, EntryEscapeTest,
                         ::testing::Values(EscapeCase{"Press", 1},
                                           EscapeCase{"PastTheRepeatDelay", 60}),
                         [](const ::testing::TestParamInfo<EscapeCase>& tp) {
                           return tp.param.name;
                         });

// Text that typing and pasting both keep byte for byte.
struct VerbatimCase {
  std::string name;
  std::string text;
};
void PrintTo(const VerbatimCase& c, std::ostream* os) {
  *os << c.name;
}

class EntryVerbatimTest : public EntryTest, public ::testing::WithParamInterface<VerbatimCase> {
 protected:
  static std::string& clipboard() {
    static std::string text;  // the io callbacks take no capture
    return text;
  }
  void SetUp() override {
    EntryTest::SetUp();
    ImGuiPlatformIO& io = ImGui::GetPlatformIO();
    io.Platform_SetClipboardTextFn = [](ImGuiContext*, const char* text) { clipboard() = text; };
    io.Platform_GetClipboardTextFn = [](ImGuiContext*) { return clipboard().c_str(); };
  }
};

TEST_P(EntryVerbatimTest, TypedTextIsSubmittedUnchanged) {
  focus(a);
  const std::string& text = GetParam().text;
  ui.type(root, text);  // one code point at a time, as the window's character callback gives them
  EXPECT_EQ(a.entry->text(), text);
  ui.pressKey(root, ImGuiKey_Enter);
  EXPECT_EQ(a.submitted, std::vector<std::string>{text});
}

TEST_P(EntryVerbatimTest, PastedTextIsSubmittedUnchanged) {
  clipboard() = GetParam().text;
  focus(b);
  ui.pressKey(root, ImGuiKey_V, /*ctrl=*/true);
  EXPECT_EQ(b.entry->text(), GetParam().text);
  ui.pressKey(root, ImGuiKey_A, /*ctrl=*/true);
  ui.pressKey(root, ImGuiKey_C, /*ctrl=*/true);
  EXPECT_EQ(clipboard(), GetParam().text);
  ui.pressKey(root, ImGuiKey_Enter);
  EXPECT_EQ(b.submitted, std::vector<std::string>{GetParam().text});
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EntryVerbatimTest,
    ::testing::Values(VerbatimCase{"Emoji", "a\U0001F600b"},        // 61 F0 9F 98 80 62
                      VerbatimCase{"Cjk", "\u6F22\u5B57"},          // three bytes each
                      VerbatimCase{"LastCodePoint", "\U0010FFFF"},  // F4 8F BF BF
                      VerbatimCase{"PrivateUse", "\uE000"},         // dropped by ImGui's own typing
                      VerbatimCase{"PrivateUseLast", "\uF8FF"},     // the block's last
                      VerbatimCase{"PrivateUseAmongOthers", "x\uE001y\U0001F600z"},  // order kept
                      VerbatimCase{"PrivateUseGrowsTheText", std::string(40, 'x') + "\uE000"}),
    [](const ::testing::TestParamInfo<VerbatimCase>& tp) { return tp.param.name; });

TEST_F(EntryTest, PrivateUseCharactersAreTypedByTheEntrysOwnRules) {
  focus(a);
  ui.type(root, "abc");
  ui.pressKey(root, ImGuiKey_A, /*ctrl=*/true);
  // Replaces the selection; control characters typed with it are still left out.
  ui.type(root, "\x01\uE000\x7F-");
  EXPECT_EQ(a.entry->text(), "\uE000-");
  // Undone like any typing: a character at a time, then the replaced selection.
  ui.pressKey(root, ImGuiKey_Z, /*ctrl=*/true);
  EXPECT_EQ(a.entry->text(), "\uE000");
  ui.pressKey(root, ImGuiKey_Z, /*ctrl=*/true);
  ui.pressKey(root, ImGuiKey_Z, /*ctrl=*/true);
  EXPECT_EQ(a.entry->text(), "abc");
  // With Ctrl held a character is a shortcut, not text.
  ImGuiIO& io = ImGui::GetIO();
  io.AddKeyEvent(ImGuiMod_Ctrl, true);
  ui.type(root, "\uE000");
  io.AddKeyEvent(ImGuiMod_Ctrl, false);
  EXPECT_EQ(a.entry->text(), "abc");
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
