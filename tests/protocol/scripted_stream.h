// In-memory byte streams for tests: a source that gives scripted chunks, a sink that records
// every write. Single-threaded.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/io.h"

namespace testing_support {

using Bytes = std::vector<std::byte>;

// "01 00 ff" -> {0x01, 0x00, 0xff}; blanks are ignored.
inline Bytes hex(std::string_view text) {
  Bytes out;
  int high = -1;
  for (char c : text) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<std::byte>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

inline Bytes bytesOf(std::string_view text) {
  Bytes out(text.size());
  if (!text.empty()) std::memcpy(out.data(), text.data(), text.size());
  return out;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline std::string textOf(const Bytes& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

struct Chunk {
  Chunk(Bytes b, std::function<void()> hook = {}) : bytes(std::move(b)), onReach(std::move(hook)) {}
  Bytes bytes;
  std::function<void()> onReach;  // runs when a read first reaches this chunk
};

// Names a parameterised case after its `name` field.
struct CaseName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return info.param.name;
  }
};

// Each read gives at most what is left of the current chunk (and at most `maxRead` bytes), so a
// chunk boundary is where one arrival ends. After the last chunk every read fails with `end`,
// or, once `thenFailWith` has been given, only the first such read does and later ones fail with
// that text instead (a socket reports the end of the stream after a reset).
class ScriptedSource : public protocol::ByteSource {
 public:
  explicit ScriptedSource(std::vector<Chunk> chunks, std::string end = protocol::kEof,
                          std::size_t maxRead = SIZE_MAX)
      : chunks_(std::move(chunks)), end_(std::move(end)), maxRead_(maxRead) {}

  // The whole of `bytes`, `chunk` bytes a read at most.
  static ScriptedSource chunked(const Bytes& bytes, std::size_t chunk) {
    return ScriptedSource({Chunk{bytes, {}}}, protocol::kEof, chunk);
  }

  void thenFailWith(std::string later) { later_ = std::move(later); }

  protocol::IoResult read(std::span<std::byte> out) override {
    ++reads_;
    if (out.empty()) return {};
    while (next_ < chunks_.size()) {
      Chunk& chunk = chunks_[next_];
      if (offset_ == 0 && chunk.onReach) std::exchange(chunk.onReach, {})();
      if (offset_ < chunk.bytes.size()) break;
      ++next_;
      offset_ = 0;
    }
    if (next_ == chunks_.size()) {
      const std::string error = end_;
      if (!later_.empty()) end_ = later_;
      return {0, error};
    }
    const Bytes& bytes = chunks_[next_].bytes;
    const std::size_t n = std::min({out.size(), bytes.size() - offset_, maxRead_});
    std::memcpy(out.data(), bytes.data() + offset_, n);
    offset_ += n;
    return {n, {}};
  }

  std::size_t reads() const { return reads_; }

 private:
  std::vector<Chunk> chunks_;
  std::string end_;
  std::string later_;
  std::size_t maxRead_;
  std::size_t next_ = 0;
  std::size_t offset_ = 0;
  std::size_t reads_ = 0;
};

// Records every write; fails every write once `failWith` is set.
class RecordingSink : public protocol::ByteSink {
 public:
  protocol::IoResult write(std::span<const std::byte> in) override {
    if (!failWith.empty()) return {0, failWith};
    writes.emplace_back(in.begin(), in.end());
    return {in.size(), {}};
  }

  Bytes all() const {
    Bytes out;
    for (const Bytes& w : writes) out.insert(out.end(), w.begin(), w.end());
    return out;
  }

  std::vector<Bytes> writes;
  std::string failWith;
};

}  // namespace testing_support
