// The 4096-byte buffered writer over a byte sink. Used by one thread at a time.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "protocol/io.h"

namespace protocol {

class BufferedWriter {
 public:
  explicit BufferedWriter(ByteSink& sink, std::size_t size = 4096);

  // Appends; whenever the buffer fills, its bytes go to the sink, so the sink sees the bytes in
  // the order written. A write larger than the free room may go to the sink directly.
  IoResult write(std::span<const std::byte> in);
  // Hands every held byte to the sink.
  IoResult flush();

 private:
  ByteSink& sink_;
  std::vector<std::byte> buffer_;
  std::size_t used_ = 0;
};

// One write of the value's 4 bytes, least significant first.
IoResult writeInt32Le(BufferedWriter& writer, std::int32_t value);

}  // namespace protocol
