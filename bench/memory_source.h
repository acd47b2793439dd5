// A byte vector served as a stream, as the connection hands over what has arrived: each read
// gives what it asks for while bytes are left, then the end of the stream. For benchmarks.
#pragma once

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "protocol/io.h"

namespace bench {

class MemorySource : public protocol::ByteSource {
 public:
  explicit MemorySource(const std::vector<std::byte>& bytes) : bytes_(bytes) {}
  protocol::IoResult read(std::span<std::byte> out) override {
    if (at_ == bytes_.size()) return {0, protocol::kEof};
    const std::size_t n = std::min(out.size(), bytes_.size() - at_);
    std::memcpy(out.data(), bytes_.data() + at_, n);
    at_ += n;
    return {n, {}};
  }

 private:
  const std::vector<std::byte>& bytes_;
  std::size_t at_ = 0;
};

}  // namespace bench
