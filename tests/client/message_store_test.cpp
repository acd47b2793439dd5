// The message store: texts kept byte for byte in records packed into blocks, growth that never
// moves what it holds across the boundaries of its chunks and blocks, and messages placed by
// another thread's arena interleaved with the store's own.
#include "client/message_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace client {
namespace {

struct Texts {
  std::string sender, content;
};

// Lengths around where their encoding takes one more byte, and one beyond a shared block.
const std::vector<Texts> kTexts = {
    {"", ""},
    {"ana", ""},
    {"", "hi"},
    {std::string("a\0b", 3), std::string("\0\n\xff", 3)},
    {std::string(127, 's'), std::string(128, 'c')},
    {std::string(16383, 's'), std::string(16384, 'c')},
    {"bo", std::string(MessageArena::kOwnBlockFrom + 1, 'x')},
    {"bo", std::string(MessageArena::kLargestBlock + 5, 'y')},
    {"bo", "after the large ones"},
};

TEST(MessageStore, KeepsBothTextsExactlyAndItsState) {
  MessageStore store;
  for (const Texts& t : kTexts) store.append(t.sender, t.content, MStatePending);
  ASSERT_EQ(store.size(), kTexts.size());
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    EXPECT_EQ(store[i].sender(), kTexts[i].sender) << i;
    EXPECT_EQ(store[i].content(), kTexts[i].content) << i;
    EXPECT_EQ(store[i].state(), MStatePending) << i;
  }
  store[3].setState(MStateConfirmed);
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    EXPECT_EQ(store[i].state(), i == 3 ? MStateConfirmed : MStatePending) << i;
    EXPECT_EQ(store[i].content(), kTexts[i].content) << "a new state leaves the texts alone";
  }
}

// What the reader does: place in its own arena, then hand over the block and the place.
void appendPlaced(MessageStore& store, MessageArena& arena, std::string_view sender,
                  std::string_view content, MState state) {
  MessageArena::Placed placed = arena.place(sender, content, state);
  if (placed.opened) store.keep(std::move(placed.opened));
  store.append(placed.base, placed.offset);
}

TEST(MessageStore, GrowsPastChunksAndBlocksWithoutMovingWhatItHolds) {
  // Enough 1 KiB texts to fill several largest blocks, from two arenas, in runs of varied length,
  // with now and then a message in a block of its own; looked up in every position against the
  // index's stride.
  constexpr std::size_t kCount = 3 * 4096 + 5;
  MessageStore store;
  MessageArena reader;
  std::vector<const StoredMessage*> where;
  std::vector<std::string> contents;
  for (std::size_t i = 0; i < kCount; ++i) {
    std::string content = std::to_string(i);
    if (i % 1000 == 999) {
      content.resize(MessageArena::kOwnBlockFrom + 1, 'L');
    } else {
      content.resize(1024, '.');
    }
    const auto state = static_cast<MState>(i % 2);
    if (i % 7 == 3 || i % 7 == 4) {
      store.append("me", content, state);
    } else {
      // Now and then a message placed that never reaches the store (a batch dropped at
      // shutdown): the next one is not where a walk over its block's records would look.
      if (i % 13 == 5) reader.place("dropped", "never stored", MStateConfirmed);
      appendPlaced(store, reader, "s", content, state);
    }
    ASSERT_EQ(store.size(), i + 1);
    where.push_back(&store[i]);
    contents.push_back(std::move(content));
  }
  for (std::size_t i = 0; i < kCount; ++i) {
    ASSERT_EQ(&store[i], where[i]) << i;
    ASSERT_EQ(store[i].sender(), (i % 7 == 3 || i % 7 == 4) ? "me" : "s") << i;
    ASSERT_EQ(store[i].content(), contents[i]) << i;
    ASSERT_EQ(store[i].state(), static_cast<MState>(i % 2)) << i;
  }
}

TEST(MessageArena, PacksSmallMessagesAndGivesALargeOneABlockOfItsOwn) {
  MessageArena arena;
  const MessageArena::Placed first = arena.place("s", "a", MStateConfirmed);
  ASSERT_NE(first.opened, nullptr) << "the first message opens a block";
  const MessageArena::Placed second = arena.place("s", "b", MStateConfirmed);
  EXPECT_EQ(second.opened, nullptr);
  EXPECT_EQ(second.base, first.base);
  EXPECT_EQ(second.offset, first.offset + first.footprint) << "back to back";

  const std::string large(MessageArena::kOwnBlockFrom + 1, 'x');
  const MessageArena::Placed alone = arena.place("s", large, MStateConfirmed);
  ASSERT_NE(alone.opened, nullptr);
  EXPECT_EQ(alone.opened.get(), alone.base);
  EXPECT_EQ(alone.offset, 0u);

  const MessageArena::Placed third = arena.place("s", "c", MStateConfirmed);
  EXPECT_EQ(third.opened, nullptr) << "the shared block stays open after a large message";
  EXPECT_EQ(third.base, first.base);
  EXPECT_EQ(third.offset, second.offset + second.footprint);
}

}  // namespace
}  // namespace client
