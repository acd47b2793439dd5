// The switch from the login view to the chat view.
#include "client/views.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace client {
namespace {

// Collects every written byte and reports each write as complete.
class RecordingSink final : public protocol::ByteSink {
 public:
  protocol::IoResult write(std::span<const std::byte> in) override {
    for (const std::byte b : in) received.push_back(static_cast<std::uint8_t>(b));
    return {in.size(), ""};
  }
  std::vector<std::uint8_t> received;
};

// Records each content and how many bytes had been sent when it was set.
class FakeWindow final : public toolkit::Window {
 public:
  // Saves the sink's byte count at each setContent, which shows whether the view changed before
  // anything was sent.
  explicit FakeWindow(const RecordingSink& sink) : sink_(sink) {}
  void setContent(std::shared_ptr<toolkit::Widget> content) override {
    contents.push_back(std::move(content));
    sentBefore.push_back(sink_.received.size());
  }
  void showAndRun() override {}
  std::vector<std::shared_ptr<toolkit::Widget>> contents;
  std::vector<std::size_t> sentBefore;

 private:
  const RecordingSink& sink_;
};

class SubmitUsername : public ::testing::Test {
 protected:
  void submit(const std::string& text) {
    submitUsername(userName, window, inputRow, list, writer, text);
  }

  RecordingSink sink;
  protocol::BufferedWriter writer{sink};
  FakeWindow window{sink};
  std::string userName;
  // An empty list; its callbacks return no rows and fill nothing.
  std::shared_ptr<toolkit::List> list = std::make_shared<toolkit::List>(
      [] { return std::int64_t{0}; }, [] { return std::make_shared<toolkit::Spacer>(); },
      [](std::int64_t, toolkit::Widget&) {});
  std::shared_ptr<toolkit::Widget> inputRow =
      newInputRow(std::make_shared<toolkit::Entry>(),
                  std::make_shared<toolkit::Button>("Update", onUpdateTapped));
};

TEST_F(SubmitUsername, ShowsTheChatViewThenSendsTheNameAsTyped) {
  // The name is kept exactly as typed, spaces included: the stored value is " ana " and its five
  // bytes are what gets sent.
  submit(" ana ");
  EXPECT_EQ(userName, " ana ");
  ASSERT_EQ(window.contents.size(), 1u);
  EXPECT_NE(dynamic_cast<toolkit::Border*>(window.contents[0].get()), nullptr);
  // The content was set while the sink had received 0 bytes, so the view switch comes before the
  // login is written.
  EXPECT_EQ(window.sentBefore, std::vector<std::size_t>{0});
  // The login frame has a leading field that differs from the message frames, then the length 5
  // and the bytes, and no trailing id.
  EXPECT_EQ(sink.received,
            (std::vector<std::uint8_t>{1, 0, 0, 0, 5, 0, 0, 0, ' ', 'a', 'n', 'a', ' '}));
}

TEST_F(SubmitUsername, AnEmptyNameIsSentAsAnEmptyLogin) {
  // The stale name must be replaced even when the new name is empty.
  userName = "stale";
  submit("");
  EXPECT_EQ(userName, "");
  EXPECT_EQ(window.contents.size(), 1u);
  // An empty name still sends a frame: length 0 with no text bytes.
  EXPECT_EQ(sink.received, (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(LoginView, IsAPaddedVerticalBox) {
  const auto view = newLoginView(std::make_shared<toolkit::Entry>());
  const auto* padded = dynamic_cast<toolkit::Padded*>(view.get());
  ASSERT_NE(padded, nullptr);
  // The login view is a Padded widget whose child is a VBox.
  EXPECT_NE(dynamic_cast<toolkit::VBox*>(padded->child().get()), nullptr);
}

}  // namespace
}  // namespace client
