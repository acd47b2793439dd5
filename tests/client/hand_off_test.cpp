// The reader task's hand-off to the UI thread: batches keep the order of appends and changes of
// state across batches and threads, the backlog is bounded, shutdown ends the reader's wait, the
// source under the buffered reader hands everything over before a read that may wait, and the
// reader never waits for a UI thread that is itself waiting in a write to the connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "client/chat_model.h"
#include "client/reader_source.h"
#include "client/reader_task.h"
#include "client/rows.h"
#include "client/trace_output.h"
#include "client/ui_hand_off.h"
#include "client/writer_sink.h"
#include "protocol/buffered_reader.h"
#include "protocol/buffered_writer.h"
#include "protocol/protocol.h"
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

// One direction of a connection, as a socket behaves when its peer does not read: the writer
// waits while `capacity` bytes wait unread. close() ends every wait, with a failure.
class BoundedPipe final : public protocol::ByteSource, public protocol::ByteSink {
 public:
  explicit BoundedPipe(std::size_t capacity) : capacity_(capacity) {}

  protocol::IoResult write(std::span<const std::byte> in) override {
    std::unique_lock lock(mutex_);
    for (std::size_t done = 0; done < in.size();) {
      changed_.wait(lock, [this] { return closed_ || bytes_.size() < capacity_; });
      if (closed_) return {done, "closed"};
      const std::size_t n = std::min(in.size() - done, capacity_ - bytes_.size());
      bytes_.insert(bytes_.end(), in.begin() + done, in.begin() + done + n);
      done += n;
      changed_.notify_all();
    }
    return {in.size(), {}};
  }

  protocol::IoResult read(std::span<std::byte> out) override {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return closed_ || !bytes_.empty(); });
    if (bytes_.empty()) return {0, protocol::kEof};
    const std::size_t n = std::min(out.size(), bytes_.size());
    std::copy_n(bytes_.begin(), n, out.begin());
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(n));
    changed_.notify_all();
    return {n, {}};
  }

  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }

 private:
  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::byte> bytes_;  // guarded by mutex_
  bool closed_ = false;          // guarded by mutex_
};

void appendInt32(testing_support::Bytes& out, std::int32_t value) {
  for (int i = 0; i < 4; ++i)
    out.push_back(std::byte((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
}

void appendString(testing_support::Bytes& out, std::string_view text) {
  appendInt32(out, static_cast<std::int32_t>(text.size()));
  for (const char c : text) out.push_back(std::byte(static_cast<unsigned char>(c)));
}

// A server that reads nothing until it has sent its whole history (an ordinary single-threaded
// one), and a message far longer than the connection holds, sent by the user meanwhile. The UI
// thread's write waits for the server, the server for the reader; the reader must not wait for
// the UI thread, which applies nothing while it writes. Both complete, the message whole and the
// history in order.
TEST(UiHandOff, TheReaderGoesOnWhileTheUiThreadWaitsInAWrite) {
  constexpr int kBodies = 3000;
  constexpr std::size_t kHeld = 4096;  // bytes each direction holds unread

  ChatModel model;
  model.userName = "ana";
  toolkit::List list = listOf(model);
  toolkit::UiQueue queue([] {});
  // A tight bound: the history passes it many times over while the UI thread writes.
  UiHandOff handOff([&queue](std::function<void()> work) { queue.post(std::move(work)); }, model,
                    list, {.batchChanges = 16, .bytesInFlight = 2000});
  BoundedPipe toClient(kHeld);
  BoundedPipe toServer(kHeld);

  // A hang ends after kDeadline with every wait failed, so the test fails instead of hanging.
  std::mutex doneMutex;
  std::condition_variable doneChanged;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(doneMutex);
    if (doneChanged.wait_for(lock, kDeadline, [&] { return done; })) return;
    toClient.close();
    toServer.close();
    handOff.shutdown();
  });
  const auto stopWatchdog = [&] {
    {
      std::lock_guard lock(doneMutex);
      done = true;
    }
    doneChanged.notify_all();
    if (watchdog.joinable()) watchdog.join();
  };

  testing_support::Bytes history;
  appendInt32(history, protocol::SHistory);
  appendInt32(history, kBodies);
  for (int i = 0; i < kBodies; ++i) {
    appendString(history, "s");
    appendString(history, std::to_string(i));
  }
  const std::string text(256 << 10, 'p');
  testing_support::RecordingSink expected;
  {
    protocol::BufferedWriter writer(expected);
    protocol::WriteCMessage(writer, text, 0);
  }
  std::atomic<bool> historySent{false};
  testing_support::Bytes received;
  std::thread server([&] {
    if (!toClient.write(history).ok()) return;
    historySent = true;
    std::vector<std::byte> piece(4096);
    while (received.size() < expected.all().size()) {
      const protocol::IoResult r = toServer.read(piece);
      if (!r.ok()) return;
      received.insert(received.end(), piece.begin(), piece.begin() + r.count);
    }
  });

  TraceOutput trace([](std::string_view) {});
  ReaderSource source(toClient, handOff, trace);
  protocol::BufferedReader reader(source);
  ConnectionState state{
      reader,
      [&](std::int32_t messageId, MState s) { updateMessageState(handOff, messageId, s); },
      [&](Message message) { appendMessages(handOff, message); },
  };
  const std::atomic<bool> mark{false};
  const ReaderEnvironment env{mark, [](std::string_view) {}, [](int) {}};
  std::atomic<bool> readerDone{false};
  std::thread readerTask([&] {
    handlePacket(state, env);
    handOff.send();
    readerDone = true;
  });

  // The UI thread sends before it applies anything: every batch waits behind the write.
  WriterSink sink(toServer, handOff);
  protocol::BufferedWriter writer(sink);
  toolkit::Entry entry;
  submitMessage(model, list, writer, entry, text);
  while (!readerDone || queue.hasPending()) {
    if (!queue.runPending(std::chrono::milliseconds(10))) std::this_thread::sleep_for(1ms);
  }
  server.join();
  readerTask.join();
  stopWatchdog();

  EXPECT_TRUE(historySent) << "the server never got its history out";
  EXPECT_EQ(received.size(), expected.all().size()) << "the message did not reach the server";
  EXPECT_TRUE(received == expected.all()) << "the message reached the server changed";
  ASSERT_EQ(model.store.size(), 1u + kBodies);
  EXPECT_EQ(model.store[0].content().size(), text.size());
  for (int i = 0; i < kBodies; ++i) {
    ASSERT_EQ(model.store[1 + i].content(), std::to_string(i)) << "at store index " << 1 + i;
  }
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
