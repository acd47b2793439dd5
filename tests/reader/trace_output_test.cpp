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
// end gives up on it after its bound instead of keeping the process alive. What the reader
// gathered meanwhile is dropped: not written by the end, nor by the reader once its write is
// free again.
TEST(TraceOutput, FinishDoesNotWaitForAStuckWriteForever) {
  HeldWrite held;
  TraceOutput trace(held.writer());
  trace.add("packet :");
  std::thread reader([&] { trace.send(); });
  held.waitUntilWriting();
  trace.add("packet received: 1");
  trace.finish();  // returns although the write never ends
  held.release();
  reader.join();
  trace.send();  // the reader's next look before a read
  EXPECT_EQ(held.out.writes, std::vector<std::string>{"packet :\n"});
}

// The end's own write meets a standard output that takes nothing (a pipe nobody reads, already
// full): the end returns all the same, within its bound.
TEST(TraceOutput, FinishDoesNotWaitForAStandardOutputThatTakesNothing) {
  HeldWrite held;
  TraceOutput trace(held.writer());
  trace.add("packet :");
  std::mutex mutex;
  std::condition_variable changed;
  bool returned = false;
  std::thread closer([&] {
    trace.finish();
    std::lock_guard lock(mutex);
    returned = true;
    changed.notify_all();
  });
  {
    std::unique_lock lock(mutex);
    // Far past kFinishWait; only a finish that waits for the write itself runs into it.
    changed.wait_for(lock, std::chrono::seconds(30), [&] { return returned; });
    EXPECT_TRUE(returned) << "the end waits on standard output";
  }
  held.release();
  closer.join();
}

// The reader looked at the mark and found it clear; the window closes before its next line. That
// line is refused, though the reader has not looked again: a line is gathered before the mark
// or not at all.
TEST(TraceOutput, NoLineIsGatheredOnceTheMarkIsSet) {
  RecordedWrites out;
  TraceOutput trace(out.writer());
  std::atomic<bool> mark{false};
  trace.add("packet :");
  ASSERT_FALSE(mark.load());  // the reader's look
  trace.markShutdown(mark);   // the window's close
  EXPECT_TRUE(mark.load());
  trace.add("packet received: 1");
  trace.add("message 0 confirmed");
  trace.finish();
  EXPECT_EQ(out.writes, std::vector<std::string>{"packet :\n"});
}

}  // namespace
}  // namespace client
