// Byte-stream ends shared by the connection, the buffered streams and the tests' scripted streams.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace protocol {

// Outcome of one I/O call: how many bytes moved, and an error text that is empty on success.
// The end of a stream is the error "EOF"; other failures carry the platform's own text.
struct IoResult {
  std::size_t count = 0;
  std::string error;

  bool ok() const { return error.empty(); }
};

inline constexpr const char* kEof = "EOF";
inline constexpr const char* kUnexpectedEof = "unexpected EOF";

// Gives up to out.size() bytes, possibly fewer; blocks until at least one byte, the end or an
// error. A request of 0 bytes returns at once.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual IoResult read(std::span<std::byte> out) = 0;
};

// Takes the whole run of bytes (or reports why it could not).
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual IoResult write(std::span<const std::byte> in) = 0;
};

}  // namespace protocol
