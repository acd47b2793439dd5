#include "client/ui_hand_off.h"

#include <utility>

namespace client {

UiHandOff::UiHandOff(PostToUi postToUi, ChatModel& model, toolkit::List& list, Limits limits)
    : postToUi_(std::move(postToUi)), model_(model), list_(list), limits_(limits) {}

void UiHandOff::append(const Message& message) {
  add(Change{StoredMessage::make(message.sender, message.content, message.state)});
}

void UiHandOff::updateState(std::int32_t messageId, MState state) {
  add(Change{nullptr, messageId, state});
}

void UiHandOff::add(Change change) {
  batch_.bytes += sizeof(Change) + (change.message ? change.message->footprint() : 0);
  batch_.changes.push_back(std::move(change));
  if (batch_.changes.size() >= limits_.batchChanges) send();
}

void UiHandOff::send() {
  if (batch_.changes.empty()) return;
  // Shared, because queued work must be copyable; only the UI thread touches it from here on.
  auto batch = std::make_shared<Batch>(std::exchange(batch_, Batch{}));
  {
    std::lock_guard lock(mutex_);
    if (shutDown_) return;  // nobody will apply it
    bytesInFlight_ += batch->bytes;
  }
  postToUi_([this, batch] { apply(*batch); });
}

void UiHandOff::waitForRoom() {
  std::unique_lock lock(mutex_);
  roomMade_.wait(lock, [this] {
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
  bool appended = false;
  for (Change& change : batch.changes) {
    if (change.message) {
      model_.store.append(std::move(change.message));
      appended = true;
    } else if (const auto row = applyState(model_, change.messageId, change.state)) {
      list_.refreshItem(static_cast<std::int64_t>(*row));
    }
  }
  if (appended) list_.refresh();
  {
    std::lock_guard lock(mutex_);
    bytesInFlight_ -= batch.bytes;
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
