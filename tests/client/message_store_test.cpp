// The message store: texts kept byte for byte in one record, and growth that never moves what
// it holds, across the boundaries of its chunks.
#include "client/message_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace client {
namespace {

TEST(StoredMessage, KeepsBothTextsExactlyAndItsState) {
  struct Case {
    std::string sender, content;
  };
  for (const Case& c : std::vector<Case>{{"", ""},
                                         {"ana", ""},
                                         {"", "hi"},
                                         {std::string("a\0b", 3), std::string("\0\n\xff", 3)},
                                         {"bo", std::string(100000, 'x')}}) {
    const auto m = StoredMessage::make(c.sender, c.content, MStatePending);
    EXPECT_EQ(m->sender(), c.sender);
    EXPECT_EQ(m->content(), c.content);
    EXPECT_EQ(m->state, MStatePending);
    m->state = MStateConfirmed;
    EXPECT_EQ(m->content(), c.content) << "a new state leaves the texts alone";
  }
}

TEST(MessageStore, GrowsPastItsChunksWithoutMovingWhatItHolds) {
  constexpr std::size_t kCount = 3 * 4096 + 5;
  MessageStore store;
  std::vector<const StoredMessage*> where;
  std::vector<const char*> textAt;
  for (std::size_t i = 0; i < kCount; ++i) {
    store.append(StoredMessage::make("s", std::to_string(i), static_cast<MState>(i % 2)));
    ASSERT_EQ(store.size(), i + 1);
    where.push_back(&store[i]);
    textAt.push_back(store[i].content().data());
  }
  for (std::size_t i = 0; i < kCount; ++i) {
    ASSERT_EQ(&store[i], where[i]) << i;
    ASSERT_EQ(store[i].content().data(), textAt[i]) << i;
    ASSERT_EQ(store[i].content(), std::to_string(i));
    ASSERT_EQ(store[i].state, static_cast<MState>(i % 2));
  }
}

}  // namespace
}  // namespace client
