// Gathered trace lines: the exact bytes, one write per send, nothing lost at the end and nothing
// after it, and an end that a stuck standard output cannot hold up.
#include "client/trace_output.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace client {
namespace {

struct RecordedWrites {
  std::mutex mutex;
  std::vector<std::string> writes;

  TraceOutput::Write writer() {
    return [this](std::string_view lines) {
      std::lock_guard lock(mutex);
      writes.emplace_back(lines);
    };
  }
};

TEST(TraceOutput, GathersLinesIntoOneWritePerSend) {
  RecordedWrites out;
  TraceOutput trace(out.writer());
  trace.send();
  EXPECT_TRUE(out.writes.empty()) << "nothing gathered, nothing written";
  trace.add("packet :");
  trace.add("packet received: -3");
  trace.add("");
  EXPECT_TRUE(out.writes.empty()) << "held until sent";
  trace.send();
  trace.add("message 7 confirmed");
  trace.send();
  trace.send();
  EXPECT_EQ(out.writes, (std::vector<std::string>{"packet :\npacket received: -3\n\n",
                                                  "message 7 confirmed\n"}));
}

TEST(TraceOutput, FinishWritesWhatIsGatheredAndNothingAfterIt) {
  RecordedWrites out;
  TraceOutput trace(out.writer());
  trace.add("packet :");
  trace.add("EOF");
  trace.add("connection closed");
  trace.finish();
  trace.add("packet :");
  trace.send();
  trace.finish();
  EXPECT_EQ(out.writes, (std::vector<std::string>{"packet :\nEOF\nconnection closed\n"}));
}

// A writer that holds the reader's write until the test lets it go.
struct HeldWrite {
  RecordedWrites out;
  std::mutex mutex;
  std::condition_variable changed;
  bool writing = false;
  bool released = false;

  TraceOutput::Write writer() {
    return [this](std::string_view lines) {
      std::unique_lock lock(mutex);
      if (!std::exchange(writing, true)) {
        changed.notify_all();
        changed.wait(lock, [this] { return released; });
      }
      lock.unlock();
      out.writer()(lines);
    };
  }
  void waitUntilWriting() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return writing; });
  }
  void release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
};

// The window closes while the reader is writing: the end waits for that write, then ends the
// output, so nothing is written twice and nothing after the end.
TEST(TraceOutput, FinishOnAnotherThreadWaitsForAWriteUnderWay) {
  HeldWrite held;
  TraceOutput trace(held.writer());
  trace.add("packet :");
  std::thread reader([&] { trace.send(); });
  held.waitUntilWriting();
  std::atomic<bool> closing{false};
  std::thread closer([&] {
    closing = true;
    trace.finish();
  });
  while (!closing) std::this_thread::yield();
  // Not needed for the outcome; only gives the end time to start waiting for the write.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  held.release();
  closer.join();
  reader.join();
  trace.add("after the end");
  trace.send();
  EXPECT_EQ(held.out.writes, std::vector<std::string>{"packet :\n"});
}

// A standard output that takes nothing (a paused terminal) keeps the reader's write waiting; the
// end gives up on it after its bound instead of keeping the process alive.
TEST(TraceOutput, FinishDoesNotWaitForAStuckWriteForever) {
  HeldWrite held;
  TraceOutput trace(held.writer());
  trace.add("packet :");
  std::thread reader([&] { trace.send(); });
  held.waitUntilWriting();
  trace.finish();  // returns although the write never ends
  held.release();
  reader.join();
  EXPECT_EQ(held.out.writes, std::vector<std::string>{"packet :\n"});
}

}  // namespace
}  // namespace client
