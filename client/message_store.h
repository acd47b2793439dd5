// The message store: every message of the run in the order it reached the store, packed back to
// back in large blocks and never moved once stored, so that neither a long history's memory nor
// one append's time grows with what is already there, and storing a message costs no allocation
// of its own.
//
// Threads: a MessageStore is the UI thread's alone. A MessageArena belongs to one thread at a
// time; the messages it places are handed to the store, with the blocks that hold them, whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "client/block_memory.h"
#include "client/message.h"

namespace client {

// Memory that holds stored messages. Shared by the arena that fills it and the store that keeps
// it, so neither has to outlive the other.
using MessageBlock = std::shared_ptr<char[]>;

// One message as stored, inside a block: its state in one byte, the two text lengths as
// variable-length numbers (one byte each below 128), then the sender's bytes and the content's.
// Its texts never change; only its state does. Only made by MessageArena.
class StoredMessage {
 public:
  std::string_view sender() const;
  std::string_view content() const;
  // Pending or Confirmed; a state is kept in one byte.
  MState state() const { return state_; }
  void setState(MState state) { state_ = static_cast<std::uint8_t>(state); }

  // Bytes the record of texts of these sizes takes; this record's.
  static std::size_t footprint(std::size_t senderSize, std::size_t contentSize);
  std::size_t footprint() const;

 private:
  friend class MessageArena;
  explicit StoredMessage(MState state) : state_(static_cast<std::uint8_t>(state)) {}
  const unsigned char* lengths() const { return &state_ + 1; }

  std::uint8_t state_;
};

// Places messages back to back in blocks (the first ones small, so a short run sets little aside).
// A message of more than an eighth of the largest block, or of half the next block while blocks
// are still small, takes a block of its own, of just its size: no more than that is ever left
// unused at a block's end, and one long message does not make the blocks grow.
class MessageArena {
 public:
  // Where a message was placed: `offset` bytes into the block that starts at `base`. `opened` is
  // set when the message needed a new block, which whoever keeps the message must keep too.
  struct Placed {
    const char* base = nullptr;
    std::uint32_t offset = 0;
    std::size_t footprint = 0;  // bytes of the record
    MessageBlock opened;
  };

  // Block sizes: the first block takes 4 KiB, each next one twice as much up to the largest
  // (2 MiB, from the system in large pages where it can: block_memory.h).
  static constexpr std::size_t kFirstBlock = 4096;
  static constexpr std::size_t kLargestBlock = kLargeBlockBytes;
  static constexpr std::size_t kOwnBlockFrom = kLargestBlock / 8;

  // Copies both texts, once. A text of 4 GiB or more is cut to just under it; neither the wire
  // (2 GiB - 1) nor the entry gives one.
  Placed place(std::string_view sender, std::string_view content, MState state);

 private:
  void open(std::size_t footprint);  // a new block with room for at least `footprint` bytes

  MessageBlock block_;  // the block being filled
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
  std::size_t nextBlock_ = kFirstBlock;
};

class MessageStore {
 public:
  std::size_t size() const { return size_; }
  // index < size().
  const StoredMessage& operator[](std::size_t index) const;
  StoredMessage& operator[](std::size_t index) {
    return const_cast<StoredMessage&>(std::as_const(*this)[index]);
  }

  // Stores a message at index size(), placed in the store's own blocks.
  void append(std::string_view sender, std::string_view content, MState state);
  // Keeps a block that an arena opened, for as long as the store lives.
  void keep(MessageBlock block);
  // Takes, at index size(), a message that an arena placed `offset` bytes into the block at
  // `base`, a block kept already.
  void append(const char* base, std::uint32_t offset);

 private:
  // Messages [first, next run's first) lie back to back in one block, the first of them
  // `firstOffset` bytes into the block at `base`.
  struct Run {
    std::size_t first;
    const char* base;
    std::uint32_t firstOffset;
  };
  // The offset in its block of every kStride-th message, 32 bits each; a look-up steps over at
  // most kStride - 1 records from there. In chunks that double in size: chunk k holds
  // kFirstChunk << k of them, so growing never copies them.
  static constexpr std::size_t kStride = 8;
  static constexpr std::size_t kFirstChunk = 1024;
  std::uint32_t* offsetSlot(std::size_t slot) const;

  std::vector<MessageBlock> blocks_;
  std::vector<Run> runs_;
  std::vector<MessageBlock> offsets_;
  std::size_t size_ = 0;
  std::size_t nextOffset_ = 0;  // just past the last message, in its block
  MessageArena own_;            // for the UI thread's own messages
};

}  // namespace client
