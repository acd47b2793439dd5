#include "client/message_store.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace client {

namespace {

constexpr std::size_t kMaxText = std::numeric_limits<std::uint32_t>::max();

}  // namespace

void StoredMessage::Release::operator()(StoredMessage* message) const noexcept {
  message->~StoredMessage();
  ::operator delete(message);
}

StoredMessage::Owner StoredMessage::make(std::string_view sender, std::string_view content,
                                         MState state) {
  const auto senderSize = static_cast<std::uint32_t>(std::min(sender.size(), kMaxText));
  const auto contentSize = static_cast<std::uint32_t>(std::min(content.size(), kMaxText));
  void* memory = ::operator new(sizeof(StoredMessage) + senderSize + contentSize);
  Owner message(new (memory) StoredMessage(state, senderSize, contentSize));
  if (senderSize > 0) std::memcpy(message->bytes(), sender.data(), senderSize);
  if (contentSize > 0) std::memcpy(message->bytes() + senderSize, content.data(), contentSize);
  return message;
}

void MessageStore::append(StoredMessage::Owner message) {
  if (size_ == chunks_.size() * kChunk) chunks_.push_back(std::make_unique<Chunk>());
  (*chunks_[size_ / kChunk])[size_ % kChunk] = std::move(message);
  ++size_;
}

}  // namespace client
