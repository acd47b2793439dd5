// The message store: every message of the run in the order it reached the store, compact and
// never moved once stored, so that neither a long history's memory nor one append's time grows
// with what is already there.
//
// Threads: a MessageStore is the UI thread's alone. A StoredMessage may be made on any thread and
// handed over whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "client/message.h"

namespace client {

// One message in a single allocation: this header, then the sender's bytes, then the content's.
// Its texts never change; only its state does.
class StoredMessage {
 public:
  struct Release {
    void operator()(StoredMessage* message) const noexcept;
  };
  using Owner = std::unique_ptr<StoredMessage, Release>;

  // Copies both texts. A text of 4 GiB or more is cut to just under it; neither the wire
  // (2 GiB - 1) nor the entry gives one.
  static Owner make(std::string_view sender, std::string_view content, MState state);

  std::string_view sender() const { return {bytes(), senderSize_}; }
  std::string_view content() const { return {bytes() + senderSize_, contentSize_}; }
  // Bytes allocated for it (the allocator's own bookkeeping aside).
  std::size_t footprint() const { return sizeof(StoredMessage) + senderSize_ + contentSize_; }

  MState state;

 private:
  StoredMessage(MState s, std::uint32_t senderSize, std::uint32_t contentSize)
      : state(s), senderSize_(senderSize), contentSize_(contentSize) {}
  const char* bytes() const { return reinterpret_cast<const char*>(this + 1); }
  char* bytes() { return reinterpret_cast<char*>(this + 1); }

  std::uint32_t senderSize_;
  std::uint32_t contentSize_;
};

class MessageStore {
 public:
  std::size_t size() const { return size_; }
  // index < size().
  const StoredMessage& operator[](std::size_t index) const {
    return *(*chunks_[index / kChunk])[index % kChunk];
  }
  StoredMessage& operator[](std::size_t index) {
    return *(*chunks_[index / kChunk])[index % kChunk];
  }
  // Takes the message at index size(). Nothing stored moves: messages live in their own
  // allocations and their pointers in fixed-size chunks.
  void append(StoredMessage::Owner message);

 private:
  static constexpr std::size_t kChunk = 4096;  // 32 KiB of pointers
  using Chunk = std::array<StoredMessage::Owner, kChunk>;

  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::size_t size_ = 0;
};

}  // namespace client
