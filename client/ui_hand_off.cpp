/*
 * Carries messages and state changes from the reader task to the UI thread in batches. The reader
 * places each message in its own arena and records where it went in the filling batch. Send posts
 * a full batch to the UI thread and takes a recycled one. Apply, on the UI thread, hands the
 * batch's blocks and changes to the store and returns the batch for reuse. Bytes counted into each
 * batch stay in flight until applied, and waitForRoom holds the reader while they exceed the
 * limit.
 */
#include "client/ui_hand_off.h"

#include <algorithm>
#include <utility>

namespace client {

UiHandOff::UiHandOff(PostToUi postToUi, ChatModel& model, toolkit::List& list, Limits limits)
    : postToUi_(std::move(postToUi)), model_(model), list_(list), limits_(limits) {
  filling_ = newBatch();
}

UiHandOff::Batch* UiHandOff::newBatch() {
  batches_.push_back(std::make_unique<Batch>());
  // Full size at once, as it will be reused: no regrowing from empty.
  batches_.back()->changes.reserve(std::min<std::size_t>(limits_.batchChanges, kMostReserved));
  return batches_.back().get();
}

void UiHandOff::append(const Message& message) {
  MessageArena::Placed placed = arena_.place(message.sender, message.content, message.state);
  // The block travels with the batch, and apply keeps it before appending any change that points
  // into it.
  if (placed.opened) filling_->opened.push_back(std::move(placed.opened));
  add(Change{placed.base, placed.offset}, placed.footprint);
}

void UiHandOff::updateState(std::int32_t messageId, MState state) {
  // A null base marks a state change rather than a placed message.
  add(Change{nullptr, 0, messageId, state}, 0);
}

void UiHandOff::add(const Change& change, std::size_t bytes) {
  filling_->bytes += sizeof(Change) + bytes;
  filling_->changes.push_back(change);
  if (filling_->changes.size() >= limits_.batchChanges) send();
}

void UiHandOff::send() {
  if (filling_->changes.empty()) return;
  Batch* const batch = filling_;
  {
    std::lock_guard lock(mutex_);
    if (shutDown_) {  // nobody will apply it
      batch->changes.clear();
      batch->opened.clear();
      batch->bytes = 0;
      return;
    }
    bytesInFlight_ += batch->bytes;
    filling_ = nullptr;
    if (!applied_.empty()) {
      filling_ = applied_.back();
      applied_.pop_back();
    }
  }
  if (filling_ == nullptr) filling_ = newBatch();
  // Two pointers: the queue keeps them without an allocation.
  postToUi_([this, batch] { apply(*batch); });
}

void UiHandOff::waitForRoom() {
  std::unique_lock lock(mutex_);
  roomMade_.wait(lock, [this] {
    // Waiting ends at the limit, while any write is under way, or after shutdown; writeBegins and
    // shutdown wake it.
    return bytesInFlight_ <= limits_.bytesInFlight || writesUnderWay_ > 0 || shutDown_;
  });
}

void UiHandOff::writeBegins() {
  {
    std::lock_guard lock(mutex_);
    ++writesUnderWay_;
  }
  roomMade_.notify_all();
}

void UiHandOff::writeEnds() {
  std::lock_guard lock(mutex_);
  --writesUnderWay_;
}

void UiHandOff::shutdown() {
  {
    std::lock_guard lock(mutex_);
    shutDown_ = true;
  }
  roomMade_.notify_all();
}

void UiHandOff::apply(Batch& batch) {
  for (MessageBlock& block : batch.opened) model_.store.keep(std::move(block));
  bool appended = false;
  for (const Change& change : batch.changes) {
    if (change.base != nullptr) {
      model_.store.append(change.base, change.offset);
      appended = true;
    } else if (const auto row = applyState(model_, change.messageId, change.state)) {
      list_.refreshItem(static_cast<std::int64_t>(*row));
    }
  }
  // One refresh covers all appended rows; each state change has already refreshed its own row.
  if (appended) list_.refresh();
  const std::size_t bytes = batch.bytes;
  batch.changes.clear();
  batch.opened.clear();
  batch.bytes = 0;
  {
    std::lock_guard lock(mutex_);
    bytesInFlight_ -= bytes;
    // Goes back into applied_ for send to reuse, keeping its reserved capacity.
    applied_.push_back(&batch);
  }
  roomMade_.notify_one();
}

void appendMessages(UiHandOff& handOff, const Message& message) {
  handOff.append(message);
}

void updateMessageState(UiHandOff& handOff, std::int32_t messageId, MState state) {
  handOff.updateState(messageId, state);
}

}  // namespace client
