// The reader task's path from bytes to the store, without a window: decoding, trace lines
// gathered and written to /dev/null, batches handed to a UI thread (this one) that applies them
// with the loop's work budget. 1,000,000 chat messages of 60-byte texts, as packets and as one
// history; also reports the resident memory grown per stored message.
// Run: build/default/bench/client/client_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/memory_source.h"
#include "client/reader_source.h"
#include "client/reader_task.h"
#include "client/rows.h"
#include "client/trace_output.h"
#include "client/ui_hand_off.h"
#include "protocol/buffered_reader.h"
#include "toolkit/driver/desktop_window.h"
#include "toolkit/ui_queue.h"

namespace {

constexpr int kMessages = 1'000'000;

using bench::MemorySource;

void put32(std::vector<std::byte>& out, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(std::byte((u >> shift) & 0xFF));
}

void putString(std::vector<std::byte>& out, const std::string& text) {
  put32(out, static_cast<std::int32_t>(text.size()));
  for (char c : text) out.push_back(static_cast<std::byte>(c));
}

// kMessages bodies from "user0042" with 60-byte texts, each a packet of its own or all in one
// history.
std::vector<std::byte> flood(bool asHistory) {
  std::vector<std::byte> out;
  if (asHistory) {
    put32(out, 2);
    put32(out, kMessages);
  }
  const std::string text(60, 'x');
  for (int i = 0; i < kMessages; ++i) {
    if (!asHistory) put32(out, 1);
    putString(out, "user0042");
    putString(out, text);
  }
  return out;
}

// The store takes its large blocks from the system, past the heap: resident pages count them all.
std::size_t residentBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long size = 0, resident = 0;
  if (statm != nullptr) {
    if (std::fscanf(statm, "%lu %lu", &size, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

double threadCpuNanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

void BM_ReaderToStore(benchmark::State& state) {
  const std::vector<std::byte> bytes = flood(state.range(0) == 1);
  const int devNull = ::open("/dev/null", O_WRONLY);
  double bytesPerMessage = 0;
  double readerNanoseconds = 0;  // CPU time of the reader task, all iterations
  for (auto _ : state) {
    const std::size_t residentBefore = residentBytes();
    client::ChatModel model;
    toolkit::List list([&model] { return client::messageCount(model.store); },
                       [] { return std::make_shared<toolkit::Spacer>(); },
                       [](std::int64_t, toolkit::Widget&) {});
    toolkit::UiQueue queue([] {});
    client::UiHandOff handOff([&queue](std::function<void()> work) { queue.post(std::move(work)); },
                              model, list);
    client::TraceOutput trace([devNull](std::string_view lines) {
      benchmark::DoNotOptimize(::write(devNull, lines.data(), lines.size()));
    });
    MemorySource connection(bytes);
    client::ReaderSource source(connection, handOff, trace);
    protocol::BufferedReader reader(source);
    client::ConnectionState connectionState{
        reader,
        [&handOff](std::int32_t id, client::MState s) {
          client::updateMessageState(handOff, id, s);
        },
        [&handOff](const client::Message& m) { client::appendMessages(handOff, m); }};
    const std::atomic<bool> shutdownMark{false};
    std::atomic<bool> ended{false};
    const client::ReaderEnvironment env{shutdownMark,
                                        [&trace](std::string_view line) { trace.add(line); },
                                        [&](int) {
                                          handOff.send();
                                          trace.finish();
                                          ended = true;
                                        }};
    std::thread task([&] {
      const double before = threadCpuNanoseconds();
      client::handleConnection(connectionState, env);
      readerNanoseconds += threadCpuNanoseconds() - before;
    });
    while (!ended || queue.hasPending()) queue.runPending(toolkit::driver::kWorkBudget);
    task.join();
    if (model.store.size() != kMessages) state.SkipWithError("messages lost");
    bytesPerMessage = static_cast<double>(residentBytes() - residentBefore) / kMessages;
  }
  ::close(devNull);
  state.SetItemsProcessed(state.iterations() * kMessages);
  state.counters["bytes_per_message"] = bytesPerMessage;
  // Beside the wall time: on a loaded machine the reader's own CPU time is the steadier figure.
  state.counters["reader_cpu_ns_per_message"] =
      readerNanoseconds / static_cast<double>(state.iterations() * kMessages);
}
BENCHMARK(BM_ReaderToStore)
    ->ArgName("history")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
