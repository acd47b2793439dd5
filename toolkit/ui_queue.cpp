#include "toolkit/ui_queue.h"

#include <utility>

namespace toolkit {

UiQueue::UiQueue(std::function<void()> wake) : wake_(std::move(wake)) {}

void UiQueue::post(Work work) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(work));
    // One wake per take is enough: the UI thread empties incoming_ in one go, and it checks
    // hasPending() before it waits again.
    wake = !std::exchange(woken_, true);
  }
  if (wake) wake_();
}

bool UiQueue::takeIncoming() {
  batch_.clear();
  next_ = 0;
  std::lock_guard lock(mutex_);
  batch_.swap(incoming_);
  woken_ = false;
  return !batch_.empty();
}

bool UiQueue::runPending(std::chrono::steady_clock::duration budget) {
  const auto deadline = std::chrono::steady_clock::now() + budget;
  bool ranOne = false;
  for (;;) {
    if (next_ == batch_.size() && !takeIncoming()) return false;
    if (ranOne && std::chrono::steady_clock::now() >= deadline) return true;
    // Moved out first so that work which throws is not run again.
    Work work = std::move(batch_[next_++]);
    work();
    ranOne = true;
  }
}

bool UiQueue::hasPending() const {
  if (next_ < batch_.size()) return true;
  std::lock_guard lock(mutex_);
  return !incoming_.empty();
}

void UiQueue::holdWakes() {
  std::lock_guard lock(mutex_);
  woken_ = true;
}

bool UiQueue::armWake() {
  if (next_ < batch_.size()) return true;
  std::lock_guard lock(mutex_);
  woken_ = false;
  return !incoming_.empty();
}

}  // namespace toolkit
