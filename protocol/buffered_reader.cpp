/*
 * Buffers a byte source and keeps its failures. read serves buffered bytes and goes to the source
 * only when the buffer is empty, and readExactly loops over read. readSource alone calls the
 * source and latches its failure text, so the source is never read again. remember keeps the first
 * failure for failure().
 */
#include "protocol/buffered_reader.h"

#include <algorithm>
#include <cstring>

namespace protocol {

BufferedReader::BufferedReader(ByteSource& source, std::size_t size)
    : source_(source), buffer_(std::max<std::size_t>(size, 1)) {}

IoResult BufferedReader::read(std::span<std::byte> out) {
  if (out.empty()) return {};
  if (begin_ == end_) {
    if (!sourceFailure_.empty()) return {0, sourceFailure_};
    // With a 4096-byte buffer, a 5000-byte request reads straight into out, while a 100-byte one
    // fills the buffer and copies 100.
    if (out.size() >= buffer_.size()) {
      // Nothing to gain from a copy through the buffer.
      IoResult direct = readSource(out);
      direct.count = std::min(direct.count, out.size());
      return direct;
    }
    IoResult fill = readSource(buffer_);
    if (!fill.ok()) return fill;
    begin_ = 0;
    end_ = std::min(fill.count, buffer_.size());
  }
  const std::size_t n = std::min(out.size(), end_ - begin_);
  std::memcpy(out.data(), buffer_.data() + begin_, n);
  begin_ += n;
  return {n, {}};
}

IoResult BufferedReader::readExactly(std::span<std::byte> out) {
  if (out.size() <= end_ - begin_) {  // all of it buffered: most fields of a flood
    if (!out.empty()) std::memcpy(out.data(), buffer_.data() + begin_, out.size());
    begin_ += out.size();
    return {out.size(), {}};
  }
  // This is checked before the loop. On a reader that had not failed, the raw failure readSource
  // just remembered is dropped, so a read that got 2 of 4 bytes and then hit the end keeps
  // "unexpected EOF" with count 2.
  const bool firstFailure = !failed();
  std::size_t got = 0;
  while (got < out.size()) {
    IoResult part = read(out.subspan(got));
    got += part.count;
    if (part.ok()) continue;
    // The remembered failure is the one the caller sees, not the raw end of the source.
    std::string error = std::move(part.error);
    if (error == kEof && got > 0) error = kUnexpectedEof;
    if (firstFailure) failure_.clear();
    return remember({got, std::move(error)});
  }
  return {got, {}};
}

IoResult BufferedReader::readSource(std::span<std::byte> out) {
  IoResult result = source_.read(out);
  if (result.ok()) return result;
  result.count = 0;
  sourceFailure_ = result.error;
  return remember(std::move(result));
}

IoResult BufferedReader::remember(IoResult result) {
  if (!result.ok() && failure_.empty()) failure_ = result.error;
  return result;
}

IoResult readInt32Le(BufferedReader& reader, std::int32_t& target) {
  std::byte bytes[4];
  IoResult result = reader.readExactly(bytes);
  if (!result.ok()) return result;
  std::uint32_t value = 0;
  // Bytes are taken highest first, each shifted up: bytes 01 00 00 00 give 1, and FF FF FF FF give
  // -1.
  for (int i = 3; i >= 0; --i) value = (value << 8) | std::to_integer<std::uint32_t>(bytes[i]);
  target = static_cast<std::int32_t>(value);  // two's complement, defined since C++20
  return result;
}

}  // namespace protocol
