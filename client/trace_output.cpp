#include "client/trace_output.h"

#include <utility>

namespace client {

TraceOutput::TraceOutput(Write write) : write_(std::move(write)) {}

void TraceOutput::add(std::string_view line) {
  std::lock_guard lock(mutex_);
  if (finished_) return;
  gathered_.append(line);
  gathered_.push_back('\n');
}

void TraceOutput::send() {
  std::unique_lock lock(mutex_);
  writeDone_.wait(lock, [this] { return !writing_; });
  std::string* lines = takeGathered();
  lock.unlock();
  if (lines != nullptr) write(*lines);
}

void TraceOutput::finish() {
  std::unique_lock lock(mutex_);
  const bool free = writeDone_.wait_for(lock, kFinishWait, [this] { return !writing_; });
  std::string* lines = free ? takeGathered() : nullptr;
  finished_ = true;
  lock.unlock();
  if (lines != nullptr) write(*lines);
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
  {
    std::lock_guard lock(mutex_);
    writing_ = false;
  }
  writeDone_.notify_all();
}

}  // namespace client
