// Decoding chat-message bodies through ReadString, beside a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/memory_source.h"
#include "protocol/buffered_reader.h"
#include "protocol/protocol.h"

namespace {

using bench::MemorySource;

// Each iteration decodes all of these bodies, sender then content.
constexpr std::size_t kBodies = 10'000;

// Sender/content pairs of typical chat sizes: names of 4-15 bytes, texts of 1-160 bytes.
std::vector<std::byte> chatBodies() {
  std::vector<std::byte> wire;
  // Writes a 32-bit length, least significant byte first, then the bytes themselves: the layout
  // ReadString reads back below.
  auto put = [&](const std::string& text) {
    const auto n = static_cast<std::uint32_t>(text.size());
    for (int shift = 0; shift < 32; shift += 8) wire.push_back(std::byte((n >> shift) & 0xFF));
    for (char c : text) wire.push_back(static_cast<std::byte>(c));
  };
  for (std::size_t i = 0; i < kBodies; ++i) {
    // Sender lengths run 4 to 15 bytes; for i = 13 the name is 5 bytes of 'n'.
    put(std::string(4 + i % 12, static_cast<char>('a' + i % 26)));
    // Multiplying by 37 spreads content lengths over 1 to 160 bytes; for i = 5 it is 1 + 185 % 160
    // = 26 bytes.
    put(std::string(1 + (i * 37) % 160, static_cast<char>('A' + i % 26)));
  }
  return wire;
}

void BM_ReadStringBodies(benchmark::State& state) {
  const std::vector<std::byte> wire = chatBodies();
  for (auto _ : state) {
    // A fresh source every iteration, because MemorySource keeps its read position and would
    // otherwise be at its end.
    MemorySource source(wire);
    protocol::BufferedReader reader(source);
    for (std::size_t i = 0; i < kBodies; ++i) {
      std::string sender = protocol::ReadString(reader);
      std::string content = protocol::ReadString(reader);
      benchmark::DoNotOptimize(sender.data());
      benchmark::DoNotOptimize(content.data());
    }
  }
  // The count covers the whole wire, length prefixes included, so both benchmarks report in the
  // same units.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_ReadStringBodies);

void BM_MemcpySameBytes(benchmark::State& state) {
  const std::vector<std::byte> wire = chatBodies();
  std::vector<std::byte> copy(wire.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), wire.data(), wire.size());
    benchmark::DoNotOptimize(copy.data());
    // Keeps the copy from being dropped as a store nobody reads.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_MemcpySameBytes);

}  // namespace

BENCHMARK_MAIN();
