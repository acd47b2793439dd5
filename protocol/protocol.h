// The wire format: type codes and the codecs of the client's and the server's messages.
// None of these report a failure; the reader remembers one for whoever asks (failure()).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/buffered_reader.h"
#include "protocol/buffered_writer.h"

namespace protocol {

// Client to server.
enum CMessageType : std::int32_t {
  CLogin = 1,
  CMessage = 2,
};

// Server to client. Any other code carries nothing.
enum SMessageType : std::int32_t {
  SMessage = 1,
  SHistory = 2,
  SConfirmation = 3,
};

// Count (bytes, not characters), then the bytes unchanged. Does not flush.
void WriteString(BufferedWriter& sink, std::string_view text);
void WriteCMessageType(BufferedWriter& sink, CMessageType type);
void WriteInt32(BufferedWriter& sink, std::int32_t value);

// Each writes its message field by field, then flushes once.
void WriteCLogin(BufferedWriter& writer, std::string_view userName);
void WriteCMessage(BufferedWriter& writer, std::string_view content, std::int32_t messageId);

// 0 when the read fails.
std::int32_t ReadInt32(BufferedReader& source);
// A count, then that many bytes. The empty text when the count cannot be read or is not
// positive. When the bytes stop early, those that came, zero-padded to the count only while the
// count is at most kMaxPaddedString. Never sets aside more than has arrived.
std::string ReadString(BufferedReader& source);
// The same into `text`, which it replaces; the memory `text` holds already is used again, so
// reading into one string over and over allocates only when a text is longer than any before.
void ReadString(BufferedReader& source, std::string& text);

inline constexpr std::size_t kMaxPaddedString = 64 * 1024;

}  // namespace protocol
