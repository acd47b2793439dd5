#include "client/trace_output.h"

#include <thread>
#include <utility>

namespace client {

TraceOutput::TraceOutput(Write write) : write_(std::move(write)) {}

TraceOutput::~TraceOutput() {
  std::unique_lock lock(mutex_);
  writeDone_.wait(lock, [this] { return !writing_; });
}

void TraceOutput::add(std::string_view line) {
  std::lock_guard lock(mutex_);
  if (refusing_) return;
  gathered_.append(line);
  gathered_.push_back('\n');
}

void TraceOutput::send() {
  std::unique_lock lock(mutex_);
  writeDone_.wait(lock, [this] { return !writing_; });
  if (finished_) return;  // what finish could not write is dropped, not written late
  std::string* lines = takeGathered();
  lock.unlock();
  if (lines != nullptr) write(*lines);
}

void TraceOutput::markShutdown(std::atomic<bool>& mark) {
  std::lock_guard lock(mutex_);
  mark.store(true);
  refusing_ = true;
}

void TraceOutput::finish() {
  const auto deadline = std::chrono::steady_clock::now() + kFinishWait;
  const auto noWrite = [this] { return !writing_; };
  std::unique_lock lock(mutex_);
  refusing_ = true;
  const bool first = !std::exchange(finished_, true);
  // A write under way goes first, so lines leave in order; a later finish (both threads may end
  // the process at once) waits for the first one's write.
  if (!writeDone_.wait_until(lock, deadline, noWrite) || !first) return;
  std::string* lines = takeGathered();
  if (lines == nullptr) return;
  lock.unlock();
  // The write runs on a thread of its own, so that a standard output that takes nothing cannot
  // hold up the end; the process ends under it when its time is up.
  std::thread([this, lines] { write(*lines); }).detach();
  lock.lock();
  writeDone_.wait_until(lock, deadline, noWrite);
}

std::string* TraceOutput::takeGathered() {
  if (gathered_.empty()) return nullptr;
  writing_ = true;
  sending_.clear();
  sending_.swap(gathered_);  // both keep their capacity for the next round
  return &sending_;
}

void TraceOutput::write(std::string& lines) {
  write_(lines);
  // Notified under the lock: once a waiter holds it again, this write no longer touches `this`
  // (the destructor may be that waiter).
  std::lock_guard lock(mutex_);
  writing_ = false;
  writeDone_.notify_all();
}

}  // namespace client
