// A flood through the UI queue: 1,000,000 closures queued and run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "toolkit/driver/desktop_window.h"
#include "toolkit/ui_queue.h"

namespace {

constexpr std::int64_t kClosures = 1'000'000;

// Queued from the UI thread itself, then run with the loop's per-frame budget.
void BM_QueueThenRun(benchmark::State& state) {
  std::atomic<std::int64_t> wakes{0};
  for (auto _ : state) {
    toolkit::UiQueue queue([&wakes] { wakes.fetch_add(1, std::memory_order_relaxed); });
    std::int64_t ran = 0;
    for (std::int64_t i = 0; i < kClosures; ++i) queue.post([&ran] { ++ran; });
    std::int64_t turns = 0;
    while (queue.runPending(toolkit::driver::kWorkBudget)) ++turns;
    benchmark::DoNotOptimize(ran);
    state.counters["budget_turns"] = static_cast<double>(turns);
  }
  state.SetItemsProcessed(state.iterations() * kClosures);
  state.counters["wakes"] = static_cast<double>(wakes.load());
}
BENCHMARK(BM_QueueThenRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// Queued from another thread while the UI thread runs what has arrived, as a reader thread
// floods a busy window.
void BM_QueueFromOtherThreadWhileRunning(benchmark::State& state) {
  std::atomic<std::int64_t> wakes{0};
  for (auto _ : state) {
    toolkit::UiQueue queue([&wakes] { wakes.fetch_add(1, std::memory_order_relaxed); });
    std::int64_t ran = 0;
    std::thread producer([&queue, &ran] {
      for (std::int64_t i = 0; i < kClosures; ++i) queue.post([&ran] { ++ran; });
    });
    while (ran < kClosures) queue.runPending(toolkit::driver::kWorkBudget);
    producer.join();
  }
  state.SetItemsProcessed(state.iterations() * kClosures);
  state.counters["wakes"] =
      static_cast<double>(wakes.load()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_QueueFromOtherThreadWhileRunning)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
