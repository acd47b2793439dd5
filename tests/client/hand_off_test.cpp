// The reader task's hand-off to the UI thread: batches keep the order of appends and changes of
// state across batches and threads, the backlog is bounded, shutdown ends the reader's wait, and
// the source under the buffered reader hands everything over before a read that may wait.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "client/reader_source.h"
#include "client/rows.h"
#include "client/trace_output.h"
#include "client/ui_hand_off.h"
#include "protocol/buffered_reader.h"
#include "tests/protocol/scripted_stream.h"
#include "toolkit/ui_queue.h"

namespace client {
namespace {

using namespace std::chrono_literals;

constexpr auto kDeadline = 60s;

// Waits for `done` without a fixed sleep standing in for it; fails after kDeadline.
template <class Probe>
void waitFor(const char* what, Probe done) {
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  while (!done()) {
    ASSERT_LT(std::chrono::steady_clock::now(), end) << what;
    std::this_thread::sleep_for(1ms);
  }
}

// Ends the reader thread however the test ends: a failed assertion must not leave it waiting.
struct ShutDownAndJoin {
  UiHandOff& handOff;
  std::thread& reader;
  ~ShutDownAndJoin() {
    handOff.shutdown();
    if (reader.joinable()) reader.join();
  }
};

toolkit::List listOf(ChatModel& model) {
  return toolkit::List([&model] { return messageCount(model.store); },
                       [] { return std::make_shared<toolkit::Spacer>(); },
                       [](std::int64_t, toolkit::Widget&) {});
}

// The reader appends kReceived messages "0", "1", ... and, right after message kEvery * k, confirms
// id k, handing over every few changes and waiting for room as before a read; batches are small
// and the backlog tight, so it waits often. The UI thread runs one batch at a time, submits
// messages of its own between batches, and after each batch checks what any order fault would
// break.
TEST(UiHandOff, KeepsTheOrderAcrossBatchesAndThreads) {
  constexpr int kReceived = 20000;
  constexpr int kEvery = 400;
  constexpr int kConfirmed = kReceived / kEvery;

  ChatModel model;
  model.userName = "ui";
  toolkit::List list = listOf(model);
  toolkit::UiQueue queue([] {});
  UiHandOff handOff([&queue](std::function<void()> work) { queue.post(std::move(work)); }, model,
                    list, {.batchChanges = 7, .bytesInFlight = 2000});
  for (int k = 0; k < kConfirmed; ++k) recordSubmission(model, "sent before");

  std::atomic<bool> readerDone{false};
  std::thread reader([&] {
    for (int i = 0; i < kReceived; ++i) {
      appendMessages(handOff, Message{"r", std::to_string(i), MStateConfirmed});
      if (i % kEvery == 0) updateMessageState(handOff, i / kEvery, MStateConfirmed);
      if (i % 13 == 0) {
        handOff.send();
        handOff.waitForRoom();
      }
    }
    handOff.send();
    readerDone = true;
  });
  const ShutDownAndJoin join{handOff, reader};

  std::size_t seen = 0;  // store entries checked so far
  int received = 0;      // reader messages among them
  int submitted = 0;     // the UI thread's own, after the first kConfirmed
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  for (int turn = 0; !(readerDone && !queue.hasPending()); ++turn) {
    ASSERT_LT(std::chrono::steady_clock::now(), end);
    queue.runPending(std::chrono::steady_clock::duration::zero());  // one batch
    if (turn % 5 == 0) recordSubmission(model, std::to_string(submitted++));
    for (; seen < model.store.size(); ++seen) {
      const StoredMessage& m = model.store[seen];
      if (seen < kConfirmed) continue;
      if (m.sender() == "r") {
        ASSERT_EQ(m.content(), std::to_string(received)) << "at store index " << seen;
        ++received;
      }
    }
    for (int k = 0; k < kConfirmed; ++k) {
      const bool confirmed = model.store[k].state() == MStateConfirmed;
      // Confirmation k was handed over after message kEvery * k and before the next one.
      if (confirmed) {
        ASSERT_GT(received, kEvery * k) << "confirmation " << k << " came early";
      }
      if (received > kEvery * k + 1) {
        ASSERT_TRUE(confirmed) << "confirmation " << k << " lost";
      }
    }
  }
  EXPECT_EQ(received, kReceived);
  int ownSeen = 0;
  for (std::size_t i = kConfirmed; i < model.store.size(); ++i) {
    if (model.store[i].sender() == "ui") {
      EXPECT_EQ(model.store[i].content(), std::to_string(ownSeen++));
      EXPECT_EQ(model.store[i].state(), MStatePending);
    }
  }
  EXPECT_EQ(ownSeen, submitted);
}

// A UI thread that never runs its queue: the reader stops once its batches in flight pass the
// bound, and shutdown lets it go on at once, sending nothing more.
TEST(UiHandOff, TheReaderWaitsWhileTheUiThreadLagsUntilShutdown) {
  ChatModel model;
  toolkit::List list = listOf(model);
  std::mutex mutex;
  std::vector<std::function<void()>> posted;
  // A batch of ten such messages counts for well over 200 bytes and under 400: the second one
  // puts the reader over the bound.
  UiHandOff handOff(
      [&](std::function<void()> work) {
        std::lock_guard lock(mutex);
        posted.push_back(std::move(work));
      },
      model, list, {.batchChanges = 10, .bytesInFlight = 400});
  const auto postedCount = [&] {
    std::lock_guard lock(mutex);
    return posted.size();
  };

  std::atomic<int> batchesPassed{0};
  std::thread reader([&] {
    for (int batch = 0; batch < 100; ++batch) {
      for (int i = 0; i < 10; ++i) {
        appendMessages(handOff, Message{"r", std::to_string(batch * 10 + i), MStateConfirmed});
      }
      handOff.waitForRoom();
      ++batchesPassed;
    }
  });
  const ShutDownAndJoin join{handOff, reader};
  waitFor("two batches", [&] { return postedCount() >= 2; });
  EXPECT_EQ(batchesPassed.load(), 1) << "the reader went on past the bound";
  handOff.shutdown();
  reader.join();  // at once: every later wait returns
  EXPECT_EQ(batchesPassed.load(), 100);
  ASSERT_EQ(postedCount(), 2u) << "batches sent after shutdown are dropped";

  for (auto& work : posted) work();
  ASSERT_EQ(model.store.size(), 20u);
  for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(model.store[i].content(), std::to_string(i));
}

// Before each read of the connection: the batch is queued, then the trace lines are written,
// then the reader waits for room; reads served from the buffer hand nothing over.
TEST(ReaderSource, HandsEverythingOverBeforeEachReadOfTheConnection) {
  std::vector<std::string> events;
  ChatModel model;
  toolkit::List list = listOf(model);
  UiHandOff handOff([&](std::function<void()>) { events.push_back("batch"); }, model, list);
  TraceOutput trace([&](std::string_view lines) { events.push_back(std::string(lines)); });
  testing_support::ScriptedSource connection(
      {{testing_support::hex("01 02"), [&] { events.push_back("read"); }},
       {testing_support::hex("03"), [&] { events.push_back("read"); }}});
  ReaderSource source(connection, handOff, trace);
  protocol::BufferedReader reader(source);

  trace.add("packet :");
  std::byte bytes[2];
  ASSERT_TRUE(reader.readExactly(std::span(bytes, 1)).ok());
  appendMessages(handOff, Message{"a", "b", MStateConfirmed});
  trace.add("packet received: 1");
  ASSERT_TRUE(reader.readExactly(std::span(bytes, 1)).ok());  // from the buffer
  EXPECT_EQ(events, (std::vector<std::string>{"packet :\n", "read"}));
  ASSERT_TRUE(reader.readExactly(std::span(bytes, 1)).ok());
  EXPECT_EQ(events, (std::vector<std::string>{"packet :\n", "read", "batch", "packet received: 1\n",
                                              "read"}));
}

}  // namespace
}  // namespace client
