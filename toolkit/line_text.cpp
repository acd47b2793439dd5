#include "toolkit/line_text.h"

namespace toolkit {
namespace {

// A character that starts inside the limit may end up to this many bytes past it.
constexpr std::size_t kMaxTrailBytes = 3;

bool isContinuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The last character boundary at or before `limit`, as decodeUtf8 walks `text` from its start.
// A character's bytes after its first are all continuation bytes, so every other byte starts
// one: the walk need only begin at the last such byte before the limit, and with the bytes past
// the limit at hand the character there decodes as it does in the whole text.
std::size_t characterEnd(std::string_view text, std::size_t limit) {
  if (limit >= text.size()) return text.size();
  for (std::size_t p = limit; p > 0 && limit - p < kMaxTrailBytes;) {
    --p;
    if (isContinuation(text[p])) continue;
    return p + decodeUtf8(text.substr(p)).length > limit ? p : limit;
  }
  return limit;  // the byte at the limit starts a character, or stands alone
}

}  // namespace

Utf8Char decodeUtf8(std::string_view text) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t trail = 0;
  char32_t c = 0;
  // The allowed range of the first continuation byte rules out overlong forms, surrogates and
  // code points past U+10FFFF; later continuation bytes are 80-BF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {kReplacementCharacter, 1, false};
  }
  for (std::size_t i = 1; i <= trail; ++i) {
    if (i >= text.size() || at(i) < low || at(i) > high) return {kReplacementCharacter, i, false};
    c = (c << 6) | (at(i) & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return {c, trail + 1};
}

void appendUtf8(char32_t c, std::string& out) {
  const auto put = [&](unsigned value) { out.push_back(static_cast<char>(value)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

void appendShown(std::string_view text, std::string& out) {
  appendShown(text, out, [](char32_t) { return 1.0f; });
}

std::string lineText(std::initializer_list<std::string_view> parts) {
  constexpr std::size_t kTaken = kLineBytesLimit + kMaxTrailBytes;
  std::string joined;
  for (std::string_view part : parts) {
    if (joined.size() >= kTaken) break;
    joined.append(part.substr(0, kTaken - joined.size()));
  }
  joined.resize(characterEnd(joined, kLineBytesLimit));
  return joined;
}

}  // namespace toolkit
