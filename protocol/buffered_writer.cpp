#include "protocol/buffered_writer.h"

#include <algorithm>
#include <cstring>

namespace protocol {

BufferedWriter::BufferedWriter(ByteSink& sink, std::size_t size)
    : sink_(sink), buffer_(std::max<std::size_t>(size, 1)) {}

IoResult BufferedWriter::write(std::span<const std::byte> in) {
  const std::size_t total = in.size();
  while (in.size() > buffer_.size() - used_) {
    if (used_ == 0) {
      // Too large for an empty buffer: straight to the sink, still in order.
      IoResult direct = sink_.write(in);
      if (!direct.ok()) return {0, std::move(direct.error)};
      return {total, {}};
    }
    const std::size_t room = buffer_.size() - used_;
    std::memcpy(buffer_.data() + used_, in.data(), room);
    used_ += room;
    in = in.subspan(room);
    IoResult flushed = flush();
    if (!flushed.ok()) return {0, std::move(flushed.error)};
  }
  if (!in.empty()) std::memcpy(buffer_.data() + used_, in.data(), in.size());
  used_ += in.size();
  return {total, {}};
}

IoResult BufferedWriter::flush() {
  if (used_ == 0) return {};
  IoResult result = sink_.write(std::span<const std::byte>(buffer_.data(), used_));
  // A sink that refused bytes is a dead connection: the held bytes are dropped rather than
  // kept to be sent ahead of later messages.
  const std::size_t held = used_;
  used_ = 0;
  if (!result.ok()) return {0, std::move(result.error)};
  return {held, {}};
}

IoResult writeInt32Le(BufferedWriter& writer, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  const std::byte bytes[4] = {
      static_cast<std::byte>(bits & 0xFF),
      static_cast<std::byte>((bits >> 8) & 0xFF),
      static_cast<std::byte>((bits >> 16) & 0xFF),
      static_cast<std::byte>((bits >> 24) & 0xFF),
  };
  return writer.write(bytes);
}

}  // namespace protocol
