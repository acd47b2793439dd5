// Sending and the reader task's two callbacks, against a recording byte sink and a queue that
// stands in for the UI thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "client/chat_model.h"
#include "client/rows.h"
#include "client/ui_hand_off.h"
#include "protocol/buffered_writer.h"
#include "toolkit/theme.h"
#include "toolkit/widgets.h"

namespace client {
namespace {

// Builds an expected byte vector from int literals, so character and numeric values can be mixed;
// each value is narrowed to a uint8_t.
std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
  return {values.begin(), values.end()};
}

// Records every write and what the model held at that moment.
class RecordingSink final : public protocol::ByteSink {
 public:
  // Keeps a reference to the model so each write can record the sizes of the store and the pending
  // list at that moment, which shows whether the model was updated before the bytes went out.
  explicit RecordingSink(const ChatModel& model) : model_(model) {}
  protocol::IoResult write(std::span<const std::byte> in) override {
    for (const std::byte b : in) received.push_back(static_cast<std::uint8_t>(b));
    storeSizes.push_back(model_.store.size());
    pendingSizes.push_back(model_.pendingIds.size());
    // Reports the whole span as written with an empty error string.
    return {in.size(), ""};
  }
  std::vector<std::uint8_t> received;
  std::vector<std::size_t> storeSizes;    // one per write
  std::vector<std::size_t> pendingSizes;  // one per write

 private:
  const ChatModel& model_;
};

class Sending : public ::testing::Test {
 protected:
  // The entry starts out non-empty, so the tests can see that a submit clears it.
  Sending() {
    model.userName = "ana";
    entry.setText("typed");
  }

  void submit(const std::string& text) { submitMessage(model, list, writer, entry, text); }
  // The reader hands over what it gathered, then the UI thread runs everything queued.
  void runQueued() {
    // send() posts everything the callbacks gathered through postToUi into the queue; the loop
    // then also runs any work queued while earlier work was running.
    handOff.send();
    while (!queue.empty()) {
      auto work = std::move(queue.front());
      queue.pop_front();
      work();
    }
  }

  // Declaration order is initialisation order: the model comes before the sink that keeps a
  // reference to it, and the sink comes before the writer built on it.
  ChatModel model;
  RecordingSink sink{model};
  protocol::BufferedWriter writer{sink};
  // Lays the list out as a frame would: rows of height 1 (spacers), ten in view.
  void layOut() {
    const toolkit::Context ctx{*theme};
    list.layout(ctx, {0, 0, 100, 10});
  }

  std::shared_ptr<const toolkit::Theme> theme = toolkit::defaultTheme();
  std::vector<std::int64_t> filled;  // indexes the list asked to fill, in order
  // The row count is read from the model's store on every layout; rows are spacers, and each fill
  // records its index in filled.
  toolkit::List list{[this] { return messageCount(model.store); },
                     [] { return std::make_shared<toolkit::Spacer>(); },
                     [this](std::int64_t index, toolkit::Widget&) { filled.push_back(index); }};
  toolkit::Entry entry;
  std::deque<std::function<void()>> queue;
  // Queues work instead of running it, so a test decides when the UI thread's share runs.
  PostToUi postToUi = [this](std::function<void()> work) { queue.push_back(std::move(work)); };
  UiHandOff handOff{postToUi, model, list};
};

TEST_F(Sending, FirstMessageIsStoredAndRecordedBeforeItIsWrittenInOneFlush) {
  submit("hi");
  // Layout as these tests show it: a leading field that is the same for every send here, then the
  // text's byte length (2), the text, and a trailing four-byte value that is the message's index
  // in pendingIds (0 for the first send).
  EXPECT_EQ(sink.received, bytes({2, 0, 0, 0, 2, 0, 0, 0, 'h', 'i', 0, 0, 0, 0}));
  // A single write, and by then the store and the pending list each already held the new message.
  EXPECT_EQ(sink.storeSizes, std::vector<std::size_t>{1});
  EXPECT_EQ(sink.pendingSizes, std::vector<std::size_t>{1});
  ASSERT_EQ(model.store.size(), 1u);
  EXPECT_EQ(model.store[0].sender(), "ana");
  EXPECT_EQ(model.store[0].content(), "hi");
  EXPECT_EQ(model.store[0].state(), MStatePending);
  EXPECT_EQ(entry.text(), "");
}

TEST_F(Sending, TextIsCountedInBytesAndEmptyTextIsSentToo) {
  // This two-byte string gets a length of 2, because length counts bytes, not characters.
  submit("\xc3\xa9");
  submit("");
  // The second send has length 0 and a trailing id of 1, because it is the second entry in
  // pendingIds.
  EXPECT_EQ(sink.received, bytes({2, 0, 0, 0, 2, 0, 0, 0, 0xC3, 0xA9, 0, 0, 0, 0,  //
                                  2, 0, 0, 0, 0, 0, 0, 0, 1,    0,    0, 0}));
  EXPECT_EQ(model.store[1].content(), "");
  EXPECT_EQ(entry.text(), "");
}

TEST_F(Sending, AMessageReceivedBetweenTwoSendsTakesNoId) {
  submit("A");
  // The received message goes to store index 1 but not into pendingIds, so "C" lands at store
  // index 2 and gets id 1.
  appendMessages(handOff, Message{"bo", "B", MStateConfirmed});
  runQueued();
  sink.received.clear();
  submit("C");
  EXPECT_EQ(sink.received, bytes({2, 0, 0, 0, 1, 0, 0, 0, 'C', 1, 0, 0, 0}));
  // pendingIds maps each id to a store index: id 0 maps to 0, and id 1 maps to 2.
  EXPECT_EQ(model.pendingIds, (std::vector<std::size_t>{0, 2}));

  // Id 1 resolves through pendingIds to store index 2; store[0] and the received store[1] are left
  // unchanged.
  updateMessageState(handOff, 1, MStateConfirmed);
  runQueued();
  EXPECT_EQ(model.store[0].state(), MStatePending);
  EXPECT_EQ(model.store[2].state(), MStateConfirmed);
}

TEST_F(Sending, ReaderCallbacksChangeNothingUntilTheUiThreadRunsTheirWork) {
  submit("A");
  appendMessages(handOff, Message{"bo", "B", MStateConfirmed});
  updateMessageState(handOff, 0, MStateConfirmed);
  EXPECT_TRUE(queue.empty()) << "gathered until the reader hands them over";
  handOff.send();
  EXPECT_EQ(model.store.size(), 1u);
  EXPECT_EQ(model.store[0].state(), MStatePending);
  // The append and the state update travel together as one posted item.
  ASSERT_EQ(queue.size(), 1u) << "one batch";

  runQueued();  // in the order handed over
  ASSERT_EQ(model.store.size(), 2u);
  EXPECT_EQ(model.store[1].sender(), "bo");
  EXPECT_EQ(model.store[1].content(), "B");
  EXPECT_EQ(model.store[1].state(), MStateConfirmed);
  EXPECT_EQ(model.store[0].state(), MStateConfirmed);
}

TEST_F(Sending, AConfirmationOutsideThePendingListChangesAndRefillsNothing) {
  submit("A");
  // Lays the list out so rows are in view, then clears filled so that only refills caused by
  // confirmations are counted.
  layOut();
  filled.clear();
  // The only valid id is 0, so 1, -1 and 1000 all fall outside pendingIds.
  for (const std::int32_t id : {1, -1, 1000}) {
    updateMessageState(handOff, id, MStateConfirmed);
  }
  runQueued();
  EXPECT_EQ(model.store.size(), 1u);
  EXPECT_EQ(model.store[0].state(), MStatePending);
  EXPECT_TRUE(filled.empty());
}

TEST_F(Sending, AConfirmationRefillsTheRowAtItsStoreIndexNotItsId) {
  submit("A");
  appendMessages(handOff, Message{"bo", "B", MStateConfirmed});
  runQueued();
  submit("C");
  layOut();
  filled.clear();
  updateMessageState(handOff, 1, MStateConfirmed);
  EXPECT_TRUE(filled.empty());  // nothing until the UI thread runs it
  runQueued();
  // The refilled row is 2, the store index that id 1 maps to.
  EXPECT_EQ(filled, std::vector<std::int64_t>{2});
}

TEST_F(Sending, SubmittingAndReceivingRefillTheWholeList) {
  submit("A");
  layOut();
  filled.clear();
  appendMessages(handOff, Message{"bo", "B", MStateConfirmed});
  runQueued();
  layOut();
  EXPECT_EQ(filled, (std::vector<std::int64_t>{0, 1}));  // the rows already shown too
  filled.clear();
  submit("C");
  layOut();
  EXPECT_EQ(filled, (std::vector<std::int64_t>{0, 1, 2}));
}

}  // namespace
}  // namespace client
