#include "protocol/protocol.h"

#include <algorithm>
#include <limits>
#include <span>

namespace protocol {

namespace {

// Bytes of a string are read at most this many at a time, so the memory set aside runs at most
// this far ahead of the bytes that have come.
constexpr std::size_t kStringReadStep = 64 * 1024;

constexpr std::size_t kMaxCount = std::numeric_limits<std::int32_t>::max();

}  // namespace

void WriteInt32(BufferedWriter& sink, std::int32_t value) {
  writeInt32Le(sink, value);
}

void WriteCMessageType(BufferedWriter& sink, CMessageType type) {
  writeInt32Le(sink, type);
}

void WriteString(BufferedWriter& sink, std::string_view text) {
  // A text the count cannot express is cut to the largest count, so count and bytes still agree
  // and the fields after it stay in step.
  const std::size_t length = std::min(text.size(), kMaxCount);
  writeInt32Le(sink, static_cast<std::int32_t>(length));
  sink.write(std::as_bytes(std::span<const char>(text.data(), length)));
}

void WriteCLogin(BufferedWriter& writer, std::string_view userName) {
  WriteCMessageType(writer, CLogin);
  WriteString(writer, userName);
  writer.flush();
}

void WriteCMessage(BufferedWriter& writer, std::string_view content, std::int32_t messageId) {
  WriteCMessageType(writer, CMessage);
  WriteString(writer, content);
  WriteInt32(writer, messageId);
  writer.flush();
}

std::int32_t ReadInt32(BufferedReader& source) {
  std::int32_t value = 0;
  readInt32Le(source, value);
  return value;
}

std::string ReadString(BufferedReader& source) {
  std::string text;
  ReadString(source, text);
  return text;
}

void ReadString(BufferedReader& source, std::string& text) {
  text.clear();
  const std::int32_t count = ReadInt32(source);
  if (count <= 0) return;
  const auto wanted = static_cast<std::size_t>(count);
  while (text.size() < wanted) {
    const std::size_t had = text.size();
    const std::size_t step = std::min(wanted - had, kStringReadStep);
    text.resize(had + step);
    IoResult got = source.readExactly(std::as_writable_bytes(std::span(text.data() + had, step)));
    if (got.ok()) continue;
    text.resize(had + got.count);
    // Padding keeps the announced length for the sizes a real message has; a huge count from a
    // broken stream would otherwise cost that much memory for nothing.
    if (wanted <= kMaxPaddedString) text.resize(wanted, '\0');
    break;
  }
}

}  // namespace protocol
