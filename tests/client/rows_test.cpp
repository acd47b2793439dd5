// The message list's callbacks: the row's shape, its text and colour, and rows or indexes that
// the list never passes.
#include "client/rows.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <memory>
#include <string>

#include "toolkit/widgets.h"

namespace client {
namespace {

using toolkit::CanvasText;
using toolkit::Rgba;

// A theme of which only the standard text size matters here.
class SizedTheme final : public toolkit::Theme {
 public:
  explicit SizedTheme(float textSize) : textSize_(textSize) {}
  Rgba Color(toolkit::ColorName, toolkit::ThemeVariant) const override { return {}; }
  toolkit::Resource Font(toolkit::TextStyle) const override { return {}; }
  toolkit::Resource Icon(toolkit::IconName) const override { return {}; }
  // Every size other than Text is 99, so a row that read the wrong size would show it.
  float Size(toolkit::SizeName name) const override {
    return name == toolkit::SizeName::Text ? textSize_ : 99;
  }

 private:
  float textSize_;
};

// Keeps whatever theme was set last and always reports the light variant.
class FakeSettings final : public toolkit::Settings {
 public:
  void setTheme(std::shared_ptr<const toolkit::Theme> theme) override { theme_ = std::move(theme); }
  std::shared_ptr<const toolkit::Theme> theme() const override { return theme_; }
  toolkit::ThemeVariant variant() const override { return toolkit::kVariantLight; }

 private:
  std::shared_ptr<const toolkit::Theme> theme_;
};

// Appends in list order, so a message's position in the list is its store index.
MessageStore storeOf(std::initializer_list<Message> messages) {
  MessageStore store;
  for (const Message& m : messages) store.append(m.sender, m.content, m.state);
  return store;
}

// Unwraps the expected Padded-around-CanvasText shape. A reference dynamic_cast throws
// std::bad_cast on any other shape, which fails the test.
CanvasText& rowText(toolkit::Widget& row) {
  auto& padded = dynamic_cast<toolkit::Padded&>(row);
  return dynamic_cast<CanvasText&>(*padded.child());
}

TEST(NewMessageRow, IsAPaddedEmptyWhiteTextOfTheInstalledThemesTextSize) {
  FakeSettings settings;
  settings.setTheme(std::make_shared<SizedTheme>(17));
  const auto row = newMessageRow(settings);
  const CanvasText& text = rowText(*row);
  EXPECT_EQ(text.text(), "");
  EXPECT_EQ(text.color(), Rgba::white());
  EXPECT_EQ(text.textSize(), 17);

  // Only rows created after the change use 23; the first row keeps 17, so the size is fixed when a
  // row is created.
  settings.setTheme(std::make_shared<SizedTheme>(23));  // the theme at the moment of creation
  EXPECT_EQ(rowText(*newMessageRow(settings)).textSize(), 23);
  EXPECT_EQ(text.textSize(), 17);
}

class UpdateMessageRow : public ::testing::Test {
 protected:
  UpdateMessageRow() { settings.setTheme(std::make_shared<SizedTheme>(16)); }
  FakeSettings settings;
  MessageStore store;
  std::shared_ptr<toolkit::Widget> row = newMessageRow(settings);
};

// name becomes the test-name suffix; text and color are what the row must show afterwards.
struct RowCase {
  const char* name;
  Message message;
  std::string text;
  Rgba color;
};

class RowContent : public UpdateMessageRow, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowContent, ShowsSenderColonContentInTheStatesColour) {
  // The message under test sits at index 1, behind another row, so the test proves the given index
  // is the one shown.
  store = storeOf({Message{"other", "row", MStateConfirmed}, GetParam().message});
  updateMessageRow(store, 1, *row);
  EXPECT_EQ(rowText(*row).text(), GetParam().text);
  EXPECT_EQ(rowText(*row).color(), GetParam().color);
  EXPECT_EQ(rowText(*row).textSize(), 16);
}

// Grey at 150 out of 255, written as the 16-bit channel value 0x9696; pending rows use it.
const Rgba kGrey150{0x9696, 0x9696, 0x9696, 0xFFFF};

// Only MStatePending is grey; 7 and -1 are white like confirmed. The text is sender, ": ", content
// even when both are empty, and bytes such as NUL and 0xff pass through unchanged: 3 + 2 + 5 = 10
// bytes.
INSTANTIATE_TEST_SUITE_P(
    , RowContent,
    ::testing::Values(RowCase{"pending", {"ana", "hi", MStatePending}, "ana: hi", kGrey150},
                      RowCase{
                          "confirmed", {"ana", "hi", MStateConfirmed}, "ana: hi", Rgba::white()},
                      RowCase{"emptyContent", {"ana", "", MStatePending}, "ana: ", kGrey150},
                      RowCase{"emptyBoth", {"", "", MStateConfirmed}, ": ", Rgba::white()},
                      RowCase{"otherState", {"a", "b", 7}, "a: b", Rgba::white()},
                      RowCase{"negativeState", {"a", "b", -1}, "a: b", Rgba::white()},
                      RowCase{"bytesUnchanged",
                              {" a ", std::string("x\n\xff\0y", 5), MStatePending},
                              std::string(" a : x\n\xff\0y", 10),
                              kGrey150}),
    [](const ::testing::TestParamInfo<RowCase>& param) { return std::string(param.param.name); });

// The list reuses row widgets, so each update must rewrite both the text and the colour from the
// index it is given.
TEST_F(UpdateMessageRow, AReusedRowShowsItsLatestIndex) {
  store = storeOf({{"a", "first", MStatePending}, {"b", "second", MStateConfirmed}});
  updateMessageRow(store, 0, *row);
  updateMessageRow(store, 1, *row);
  EXPECT_EQ(rowText(*row).text(), "b: second");
  EXPECT_EQ(rowText(*row).color(), Rgba::white());
  updateMessageRow(store, 0, *row);
  EXPECT_EQ(rowText(*row).text(), "a: first");
  EXPECT_EQ(rowText(*row).color(), kGrey150);
}

TEST_F(UpdateMessageRow, AnIndexOutsideTheStoreLeavesTheRowAsItIs) {
  store = storeOf({{"a", "kept", MStatePending}});
  updateMessageRow(store, 0, *row);
  // Past-the-end, negative and extreme indices all leave the previous text and colour in place, as
  // does index 0 of an empty store.
  for (const std::int64_t index :
       {std::int64_t{1}, std::int64_t{2}, std::int64_t{-1},
        std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
    updateMessageRow(store, index, *row);
    EXPECT_EQ(rowText(*row).text(), "a: kept") << index;
    EXPECT_EQ(rowText(*row).color(), kGrey150) << index;
  }
  const MessageStore empty;
  updateMessageRow(empty, 0, *row);
  EXPECT_EQ(rowText(*row).text(), "a: kept");
}

// A widget of any other shape, including a Padded with no child or with a Label child, is left
// unchanged and does not throw.
TEST_F(UpdateMessageRow, ARowOfAnotherShapeIsLeftAlone) {
  store = storeOf({{"a", "b", MStatePending}});
  CanvasText bare("untouched", Rgba::white(), 16);
  updateMessageRow(store, 0, bare);
  EXPECT_EQ(bare.text(), "untouched");
  EXPECT_EQ(bare.color(), Rgba::white());

  toolkit::Padded aroundLabel(std::make_shared<toolkit::Label>("label"));
  updateMessageRow(store, 0, aroundLabel);
  toolkit::Padded empty(nullptr);
  updateMessageRow(store, 0, empty);
  toolkit::Spacer spacer;
  updateMessageRow(store, 0, spacer);
}

TEST(MessageCount, IsTheNumberOfStoredMessages) {
  MessageStore store;
  EXPECT_EQ(messageCount(store), 0);
  // Default messages still count, one each.
  store = storeOf({{}, {}, {}});
  EXPECT_EQ(messageCount(store), 3);
}

}  // namespace
}  // namespace client
