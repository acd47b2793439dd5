// The 4096-byte buffered reader over a byte source. Used by one thread at a time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "protocol/io.h"

namespace protocol {

class BufferedReader {
 public:
  explicit BufferedReader(ByteSource& source, std::size_t size = 4096);

  // What the buffer holds or, when it is empty, what one read of the source brings (reads as
  // large as the buffer bypass it). May give fewer than out.size() bytes. The source is read, and
  // so may wait, only when the buffer is empty. Once the source has failed it is not read again:
  // every later read fails with that failure's own text (a reset stays a reset, though the socket
  // would report the end of the stream afterwards).
  IoResult read(std::span<std::byte> out);

  // Reads until out is full. Fails with "EOF" when the stream ended before the first byte,
  // "unexpected EOF" after some, or the source's own text; `count` tells how many came.
  IoResult readExactly(std::span<std::byte> out);

  // The first failure that any read met, as that read reported it; empty while none has.
  const std::string& failure() const { return failure_; }
  bool failed() const { return !failure_.empty(); }

 private:
  IoResult readSource(std::span<std::byte> out);
  IoResult remember(IoResult result);

  ByteSource& source_;
  std::vector<std::byte> buffer_;
  std::size_t begin_ = 0;  // first unread byte in buffer_
  std::size_t end_ = 0;    // one past the last buffered byte
  std::string failure_;
  std::string sourceFailure_;  // the source's own text for its first failure
};

// Reads exactly 4 bytes as a little-endian signed integer. On failure `target` keeps its value.
IoResult readInt32Le(BufferedReader& reader, std::int32_t& target);

}  // namespace protocol
