// One line of text as it is drawn: UTF-8 decoded whatever the bytes, control characters shown as
// their pictures, and only as much as a width can show. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace toolkit {

// The most bytes of one line that drawing ever looks at: 4096 characters of the longest
// encoding, 4 px apart, still run past 16,000 px, wider than any window.
inline constexpr std::size_t kLineBytesLimit = 16 * 1024;

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct Utf8Char {
  char32_t codepoint = 0;  // kReplacementCharacter where the bytes are not UTF-8
  std::size_t length = 0;  // bytes taken, at least 1
};

// The first character of `text`, which must not be empty. Bytes that are not UTF-8 give one
// replacement character per maximal subpart: a lead byte takes the continuation bytes that
// still fit its sequence; any other bad byte stands alone.
Utf8Char decodeUtf8(std::string_view text);

// Appends c (at most U+10FFFF) encoded as UTF-8.
void appendUtf8(char32_t c, std::string& out);

// The character drawn for c: control characters U+0000-U+001F and U+007F as their pictures
// U+2400-U+2421, so a line never breaks or loses a character; any other character as itself.
char32_t shownCharacter(char32_t c);

// Width of one shown character, in the caller's units.
using AdvanceFn = std::function<float(char32_t shown)>;

// Byte length of the visible prefix of `text`: the whole characters that start left of
// maxWidth when each advances the pen by advance(shownCharacter(c)). Zero when maxWidth <= 0.
std::size_t visiblePrefix(std::string_view text, float maxWidth, const AdvanceFn& advance);

// Width of all of `text` when each character advances the pen by advance(shownCharacter(c)).
float lineWidth(std::string_view text, const AdvanceFn& advance);

// Appends `text` as it is drawn: decoded by decodeUtf8, each character replaced by its
// shownCharacter. The result is valid UTF-8 without control characters.
void appendShown(std::string_view text, std::string& out);

// The parts joined, cut to the whole characters within the first kLineBytesLimit bytes; the
// cut is where it would be in the whole join, however long the parts are. Copies at most
// kLineBytesLimit + 3 bytes.
std::string lineText(std::initializer_list<std::string_view> parts);

}  // namespace toolkit
