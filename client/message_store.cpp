/*
 * Packs each message into one record of a state byte, two lengths and the two texts, and finds
 * records again without a pointer per message. MessageArena::place writes records back to back
 * into growing blocks and reports where each went; MessageStore::append records that place as part
 * of a run of adjacent records, plus the offset of every kStride-th one. Look-ups start from the
 * nearest kept offset or run start and step forward by each record's footprint.
 */
#include "client/message_store.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace client {

namespace {

constexpr std::size_t kMaxText = std::numeric_limits<std::uint32_t>::max();

// A length in groups of 7 bits, lowest first; the top bit of a byte says another follows.
std::size_t lengthBytes(std::size_t length) {
  // 300 needs two bytes: it shifts once to 2, which ends the loop. This must agree with putLength,
  // or footprints would be wrong.
  std::size_t bytes = 1;
  while (length >= 0x80) {
    length >>= 7;
    ++bytes;
  }
  return bytes;
}

unsigned char* putLength(unsigned char* at, std::size_t length) {
  while (length >= 0x80) {
    *at++ = static_cast<unsigned char>(length | 0x80);
    length >>= 7;
  }
  *at++ = static_cast<unsigned char>(length);
  return at;
}

// Reads 0xAC, 0x02 as 44 | 2 << 7 = 300 and leaves `at` just past them.
std::size_t getLength(const unsigned char*& at) {
  std::size_t length = 0;
  for (unsigned shift = 0;; shift += 7) {
    const unsigned char byte = *at++;
    length |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return length;
  }
}

// `bytes` of memory; from the system in large pages when it comes in whole large blocks.
MessageBlock newBlock(std::size_t bytes) {
  // Whole multiples of kLargeBlockBytes take the large-block path, whose deleter is handed the
  // same size; every other size is an ordinary array.
  if (bytes % kLargeBlockBytes != 0) return MessageBlock(new char[bytes]);
  return MessageBlock(allocateLargeBlock(bytes),
                      [bytes](char* block) { releaseLargeBlock(block, bytes); });
}

}  // namespace

std::string_view StoredMessage::sender() const {
  const unsigned char* at = lengths();
  const std::size_t senderSize = getLength(at);
  getLength(at);
  return {reinterpret_cast<const char*>(at), senderSize};
}

std::string_view StoredMessage::content() const {
  const unsigned char* at = lengths();
  const std::size_t senderSize = getLength(at);
  const std::size_t contentSize = getLength(at);
  return {reinterpret_cast<const char*>(at) + senderSize, contentSize};
}

std::size_t StoredMessage::footprint() const {
  const unsigned char* at = lengths();
  const std::size_t senderSize = getLength(at);
  const std::size_t contentSize = getLength(at);
  return footprint(senderSize, contentSize);
}

// Sender "ann" with 200 content bytes gives sizeof(StoredMessage) + 1 + 2 + 3 + 200, since the
// content's length takes two bytes.
std::size_t StoredMessage::footprint(std::size_t senderSize, std::size_t contentSize) {
  return sizeof(StoredMessage) + lengthBytes(senderSize) + lengthBytes(contentSize) + senderSize +
         contentSize;
}

MessageArena::Placed MessageArena::place(std::string_view sender, std::string_view content,
                                         MState state) {
  sender = sender.substr(0, kMaxText);
  content = content.substr(0, kMaxText);
  Placed placed;
  placed.footprint = StoredMessage::footprint(sender.size(), content.size());
  char* at = nullptr;
  // With nextBlock_ at 4096 the cut-off is 2048, so a 3000-byte record gets its own block at
  // offset 0 and the shared block stays as it was.
  if (placed.footprint > std::min(kOwnBlockFrom, nextBlock_ / 2)) {
    // A block of its own, of just its size; the block being filled stays open for the messages
    // after it.
    placed.opened = MessageBlock(new char[placed.footprint]);
    at = placed.opened.get();
    placed.base = at;
  } else {
    // The rest of a full block is left unused; the new block goes back in `opened` so that whoever
    // keeps the message owns it.
    if (capacity_ - used_ < placed.footprint) {
      open(placed.footprint);
      placed.opened = block_;
    }
    at = block_.get() + used_;
    placed.base = block_.get();
    placed.offset = static_cast<std::uint32_t>(used_);
    used_ += placed.footprint;
  }
  new (at) StoredMessage(state);
  unsigned char* bytes = reinterpret_cast<unsigned char*>(at) + sizeof(StoredMessage);
  bytes = putLength(bytes, sender.size());
  bytes = putLength(bytes, content.size());
  // The checks keep memcpy from being handed a possibly null data pointer of an empty view.
  if (!sender.empty()) std::memcpy(bytes, sender.data(), sender.size());
  if (!content.empty()) std::memcpy(bytes + sender.size(), content.data(), content.size());
  return placed;
}

void MessageArena::open(std::size_t footprint) {
  // Room for the allocator's own header, so that a block and its header fill whole pages.
  constexpr std::size_t kAllocatorHeader = 64;
  while (nextBlock_ < kLargestBlock && nextBlock_ - kAllocatorHeader < footprint) nextBlock_ *= 2;
  // Below the largest size a block is 64 bytes short of a power of two, such as 4032 for the
  // first, and so an ordinary array; the largest is asked for whole.
  capacity_ = nextBlock_ == kLargestBlock ? nextBlock_ : nextBlock_ - kAllocatorHeader;
  block_ = newBlock(capacity_);
  used_ = 0;
  nextBlock_ = std::min(nextBlock_ * 2, kLargestBlock);
}

const StoredMessage& MessageStore::operator[](std::size_t index) const {
  // Almost every look-up falls in the last run: the newest rows, or a flood's single block.
  auto run = runs_.end() - 1;
  if (run->first > index) {
    run = std::upper_bound(runs_.begin(), runs_.end(), index,
                           [](std::size_t i, const Run& r) { return i < r.first; }) -
          1;
  }
  // Index 21 rounds down to 16. In a run starting at 18 the walk starts there and steps three
  // records; in one starting at 10 it starts from slot 2 and steps five.
  std::size_t at = index - index % kStride;
  const char* record = nullptr;
  if (at <= run->first) {
    at = run->first;
    record = run->base + run->firstOffset;
  } else {
    record = run->base + *offsetSlot(at / kStride);
  }
  for (; at < index; ++at) {
    record += std::launder(reinterpret_cast<const StoredMessage*>(record))->footprint();
  }
  return *std::launder(reinterpret_cast<const StoredMessage*>(record));
}

void MessageStore::append(std::string_view sender, std::string_view content, MState state) {
  MessageArena::Placed placed = own_.place(sender, content, state);
  // Kept before the append, so the new run never points into memory the store does not own.
  if (placed.opened) keep(std::move(placed.opened));
  append(placed.base, placed.offset);
}

void MessageStore::keep(MessageBlock block) {
  blocks_.push_back(std::move(block));
}

void MessageStore::append(const char* base, std::uint32_t offset) {
  // A run holds only messages that lie back to back: the arena's next message may follow one
  // that never reached the store.
  if (runs_.empty() || runs_.back().base != base || offset != nextOffset_) {
    runs_.push_back({size_, base, offset});
  }
  if (size_ % kStride == 0) {
    const std::size_t slot = size_ / kStride;
    const std::size_t chunks = offsets_.size();
    // Chunk k starts at slot 1024 * (2^k - 1); with one chunk, slot 1024 adds a chunk of 2048.
    if (slot == kFirstChunk * ((std::size_t{1} << chunks) - 1)) {
      offsets_.push_back(MessageBlock(new char[(kFirstChunk << chunks) * sizeof(std::uint32_t)]));
    }
    *offsetSlot(slot) = offset;
  }
  nextOffset_ =
      offset + std::launder(reinterpret_cast<const StoredMessage*>(base + offset))->footprint();
  ++size_;
}

std::uint32_t* MessageStore::offsetSlot(std::size_t slot) const {
  // Slot 3071 gives 3071/1024 + 1 = 3, bit width 2, so chunk 1, which starts at slot 1024, and
  // entry 2047.
  const auto chunk = static_cast<std::size_t>(std::bit_width(slot / kFirstChunk + 1) - 1);
  const std::size_t first = kFirstChunk * ((std::size_t{1} << chunk) - 1);
  return reinterpret_cast<std::uint32_t*>(offsets_[chunk].get()) + (slot - first);
}

}  // namespace client
