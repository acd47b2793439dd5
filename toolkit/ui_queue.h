// Work handed to the UI thread: any thread queues, the UI thread runs the queue in order.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace toolkit {

class UiQueue {
 public:
  using Work = std::function<void()>;

  // wake is called, from the posting thread and without the queue's lock held, when the queue
  // gains work that the UI thread has not been woken for yet. It must be safe from any thread.
  explicit UiQueue(std::function<void()> wake);
  UiQueue(const UiQueue&) = delete;
  UiQueue& operator=(const UiQueue&) = delete;

  // Any thread. Queues work behind everything queued before it and returns at once.
  void post(Work work);

  // UI thread. Runs queued work in order, outside the lock, until the queue is empty or the
  // budget is spent; at least one item runs if any is queued. Work may post more work, which
  // runs after what was queued before it. Returns true when work is left for a later call.
  bool runPending(std::chrono::steady_clock::duration budget);

  // UI thread. True when runPending has anything to run.
  bool hasPending() const;

  // UI thread. The loop will look at the queue by itself soon (a paced frame is due), so posts
  // until its next take need not wake it: under a flood each wake would cost the posting thread
  // a round trip through the windowing system.
  void holdWakes();
  // UI thread, before a wait that only a wake can end: posts wake the loop again. Returns true
  // when work came meanwhile, which the loop must run instead of waiting.
  bool armWake();

 private:
  bool takeIncoming();

  std::function<void()> wake_;

  mutable std::mutex mutex_;
  std::vector<Work> incoming_;  // guarded by mutex_
  bool woken_ = false;          // guarded by mutex_; a wake is out since the last take

  // UI thread only: the batch taken out of incoming_, run from next_ on.
  std::vector<Work> batch_;
  std::size_t next_ = 0;
};

}  // namespace toolkit
