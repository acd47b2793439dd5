// The model's steps: ids, store indices and states, without widgets.
#include "client/chat_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace client {
namespace {

// Builds a message as it arrives from the server, already in MStateConfirmed, so it stands apart
// from the client's own submissions, which start out pending.
Message received(std::string_view sender, std::string_view content) {
  return Message{std::string(sender), std::string(content), MStateConfirmed};
}

// Every recordSubmission on the returned model stores this name as the sender of the message.
ChatModel withUser(std::string userName) {
  ChatModel model;
  model.userName = std::move(userName);
  return model;
}

// Checks each field on its own, so a failure shows which of sender, content or state differs.
void expectMessage(const StoredMessage& m, std::string_view sender, std::string_view content,
                   MState state) {
  EXPECT_EQ(m.sender(), sender);
  EXPECT_EQ(m.content(), content);
  EXPECT_EQ(m.state(), state);
}

TEST(ChatModel, FirstSubmissionTakesIdZeroAndStoreIndexZero) {
  ChatModel model = withUser("ana");
  // Ids count only this client's submissions and start at 0; pendingIds[id] holds the store index
  // of that submission.
  EXPECT_EQ(recordSubmission(model, "hi"), 0);
  ASSERT_EQ(model.store.size(), 1u);
  expectMessage(model.store[0], "ana", "hi", MStatePending);
  EXPECT_EQ(model.pendingIds, (std::vector<std::size_t>{0}));
}

TEST(ChatModel, FirstSubmissionAfterReceivedMessagesTakesIdZeroAtTheEndOfTheStore) {
  ChatModel model = withUser("ana");
  // The three received messages take store indices 0 to 2 but no ids, so the submission gets id 0
  // and pendingIds[0] is 3.
  for (int i = 0; i < 3; ++i) appendMessage(model, received("bo", std::to_string(i)));
  EXPECT_EQ(recordSubmission(model, "mine"), 0);
  EXPECT_EQ(model.pendingIds, (std::vector<std::size_t>{3}));
  expectMessage(model.store[3], "ana", "mine", MStatePending);
}

// Sent A, received B, sent C: the interleaving the ids must survive.
class SentReceivedSent : public ::testing::Test {
 protected:
  // The order of these calls matters: A gets id 0 at index 0, B takes index 1, and C gets id 1 at
  // index 2, so C's id and its index differ.
  void SetUp() override {
    idA = recordSubmission(model, "A");
    appendMessage(model, received("bo", "B"));
    idC = recordSubmission(model, "C");
  }
  ChatModel model = withUser("ana");
  // -1 means "not yet assigned"; SetUp overwrites both with real ids.
  std::int32_t idA = -1;
  std::int32_t idC = -1;
};

TEST_F(SentReceivedSent, KeepsStoreOrderAndRecordsStoreIndicesUnderIds) {
  EXPECT_EQ(idA, 0);
  EXPECT_EQ(idC, 1);
  ASSERT_EQ(model.store.size(), 3u);
  expectMessage(model.store[0], "ana", "A", MStatePending);
  expectMessage(model.store[1], "bo", "B", MStateConfirmed);
  expectMessage(model.store[2], "ana", "C", MStatePending);
  EXPECT_EQ(model.pendingIds, (std::vector<std::size_t>{0, 2}));
}

TEST_F(SentReceivedSent, ConfirmingTheSecondIdChangesOnlyItsMessage) {
  // applyState finds id 1 through pendingIds and returns that row's store index, 2. The entry
  // stays in pendingIds after confirmation.
  EXPECT_EQ(applyState(model, 1, MStateConfirmed), std::optional<std::size_t>{2});
  EXPECT_EQ(model.store[0].state(), MStatePending);
  EXPECT_EQ(model.store[1].state(), MStateConfirmed);
  expectMessage(model.store[2], "ana", "C", MStateConfirmed);
  EXPECT_EQ(model.pendingIds, (std::vector<std::size_t>{0, 2}));
}

// Applying the same state twice returns index 0 both times and adds no store entry.
TEST_F(SentReceivedSent, RepeatedConfirmationGivesTheSameRowAndChangesNothingElse) {
  ASSERT_EQ(applyState(model, 0, MStateConfirmed), std::optional<std::size_t>{0});
  EXPECT_EQ(applyState(model, 0, MStateConfirmed), std::optional<std::size_t>{0});
  expectMessage(model.store[0], "ana", "A", MStateConfirmed);
  EXPECT_EQ(model.store[2].state(), MStatePending);
  EXPECT_EQ(model.store.size(), 3u);
  EXPECT_EQ(model.pendingIds, (std::vector<std::size_t>{0, 2}));
}

TEST_F(SentReceivedSent, AReceivedCopyOfAPendingMessageLeavesItPending) {
  // The copy has the same sender and text as A, yet it lands at index 3 and A stays pending: only
  // an id changes the state of a submission.
  appendMessage(model, received("ana", "A"));
  EXPECT_EQ(model.store[0].state(), MStatePending);
  EXPECT_EQ(model.store[3].state(), MStateConfirmed);
  EXPECT_EQ(model.pendingIds, (std::vector<std::size_t>{0, 2}));
}

// Ids that name no message this client sent; the fixture has sent two (ids 0 and 1).
class IdOutsideThePendingList : public SentReceivedSent,
                                public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(IdOutsideThePendingList, ChangesNothingAndNamesNoRow) {
  // An id with no entry in pendingIds returns nullopt and leaves the store and the list unchanged.
  EXPECT_EQ(applyState(model, GetParam(), MStateConfirmed), std::nullopt);
  EXPECT_EQ(model.store[0].state(), MStatePending);
  EXPECT_EQ(model.store[2].state(), MStatePending);
  EXPECT_EQ(model.store.size(), 3u);
  EXPECT_EQ(model.pendingIds.size(), 2u);
}

std::string idName(const ::testing::TestParamInfo<std::int32_t>& param) {
  // Test names cannot contain '-', so negative ids are named "minus…". The value is widened to
  // int64 first because -INT32_MIN (2147483648) does not fit in int32.
  const std::int64_t v = param.param;
  return v < 0 ? "minus" + std::to_string(-v) : std::to_string(v);
}

// The ids checked are 2 (one past the last id given), 3, both int32 limits, and -1.
INSTANTIATE_TEST_SUITE_P(, IdOutsideThePendingList,
                         ::testing::Values(2, 3, std::numeric_limits<std::int32_t>::max(), -1,
                                           std::numeric_limits<std::int32_t>::min()),
                         idName);

TEST(ChatModel, NoIdIsServedBeforeTheFirstSubmission) {
  ChatModel model;
  appendMessage(model, received("bo", "B"));
  // With no submissions pendingIds is empty, so even id 0 names no row.
  EXPECT_EQ(applyState(model, 0, MStateConfirmed), std::nullopt);
  EXPECT_EQ(model.store.size(), 1u);
}

TEST(ChatModel, EmptyTextsAreStoredLikeAnyOther) {
  // An empty user name and empty texts are not rejected: each submission still gets the next id.
  ChatModel model;  // empty user name
  EXPECT_EQ(recordSubmission(model, ""), 0);
  EXPECT_EQ(recordSubmission(model, ""), 1);
  expectMessage(model.store[0], "", "", MStatePending);
  expectMessage(model.store[1], "", "", MStatePending);
  EXPECT_EQ(model.pendingIds, (std::vector<std::size_t>{0, 1}));
}

}  // namespace
}  // namespace client
