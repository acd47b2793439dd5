// The trace on standard output, gathered into as few writes as the reader's work allows. The
// reader task adds lines while it works through bytes it already holds and sends them before any
// read that may wait; whichever thread ends the process finishes the output, so no line is lost
// and none follows the end. The bytes written are exactly the lines, each ended by a line feed.
//
// Threads: add and send on the reader task; markShutdown on the UI thread; finish on the thread
// that ends the process.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace client {

class TraceOutput {
 public:
  // Takes whole lines, possibly several, and writes them out; the program's is
  // writeStandardOutput.
  using Write = std::function<void(std::string_view lines)>;

  // How long finish waits for standard output: one that takes no byte for this long (a paused
  // terminal, a pipe nobody reads) is not waited for any further, and what it did not take is
  // dropped.
  static constexpr auto kFinishWait = std::chrono::seconds(1);

  explicit TraceOutput(Write write);
  // Waits for a write under way (in the program the output is never destroyed).
  ~TraceOutput();
  TraceOutput(const TraceOutput&) = delete;
  TraceOutput& operator=(const TraceOutput&) = delete;

  // Gathers `line` and its line feed; dropped once the shutdown mark is set or the output is
  // finished.
  void add(std::string_view line);
  // Writes what is gathered, in one write; nothing once the output is finished.
  void send();
  // Sets `mark` and refuses every later line in one step, under the lock that add takes: a line
  // is gathered before the mark is set or not at all, whatever the adding thread last saw of it.
  void markShutdown(std::atomic<bool>& mark);
  // Writes what is gathered and ends the output: nothing is gathered or written afterwards.
  // Returns within about kFinishWait, whatever standard output does.
  void finish();

 private:
  // With mutex_ held and no write under way: what is gathered, moved out for a write of the
  // caller's own; null when nothing is.
  std::string* takeGathered();
  void write(std::string& lines);

  Write write_;
  std::mutex mutex_;
  std::condition_variable writeDone_;
  std::string gathered_;   // guarded by mutex_
  bool refusing_ = false;  // guarded by mutex_; no line is gathered any more
  bool finished_ = false;  // guarded by mutex_; nothing is written any more
  bool writing_ = false;   // guarded by mutex_; one write at a time, so lines leave in order
  std::string sending_;    // the lines of the write under way; its writer's alone
};

}  // namespace client
