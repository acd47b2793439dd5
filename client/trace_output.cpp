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
  std::lock_guard lock(mutex_);
  sendLocked();
}

void TraceOutput::finish() {
  std::unique_lock lock(mutex_, kFinishWait);
  if (!lock.owns_lock()) return;
  sendLocked();
  finished_ = true;
}

void TraceOutput::sendLocked() {
  if (gathered_.empty()) return;
  write_(gathered_);
  gathered_.clear();
}

}  // namespace client
