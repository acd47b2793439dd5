// One line of text as it is drawn: UTF-8 decoded whatever the bytes, control characters shown as
// their pictures, and only as much as a width can show. Pure functions; any thread.
#pragma once

#include <cstddef>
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
  bool valid = true;       // the bytes are UTF-8
};

// The first character of `text`, which must not be empty. Bytes that are not UTF-8 give one
// replacement character per maximal subpart: a lead byte takes the continuation bytes that
// still fit its sequence; any other bad byte stands alone.
Utf8Char decodeUtf8(std::string_view text);

// Appends c (at most U+10FFFF) encoded as UTF-8.
void appendUtf8(char32_t c, std::string& out);

// The character drawn for c: control characters U+0000-U+001F and U+007F as their pictures
// U+2400-U+2421, so a line never breaks or loses a character; any other character as itself.
constexpr char32_t shownCharacter(char32_t c) {
  constexpr char32_t kControlPictures = 0x2400;
  if (c < 0x20) return kControlPictures + c;
  if (c == 0x7F) return kControlPictures + 0x21;  // SYMBOL FOR DELETE
  return c;
}

// decodeUtf8, with the common case inline.
inline Utf8Char nextCharacter(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  return lead < 0x80 ? Utf8Char{lead, 1, true} : decodeUtf8(text);
}

// The most marks drawn in a row: characters that do not advance the pen (advance <= 0), such as
// combining marks, stack on the character before them, so without a limit zero-width text would
// escape the width bound. 30 is Unicode's stream-safe limit on combining marks after one base.
inline constexpr int kMaxMarksInARow = 30;

// Which characters are drawn, fed each character's advance in order: every one that advances the
// pen, and up to kMaxMarksInARow marks after it (or at the start).
class MarkLimit {
 public:
  bool drawn(float advance) {
    if (advance > 0) {
      marks_ = 0;
      return true;
    }
    if (marks_ == kMaxMarksInARow) return false;
    ++marks_;
    return true;
  }

 private:
  int marks_ = 0;
};

struct VisiblePrefix {
  std::size_t bytes = 0;  // of the whole characters that can be seen
  bool shownAsIs = true;  // they are valid UTF-8, each is its own shownCharacter, none is dropped
};

// The visible prefix of `text`: the whole characters that start left of maxWidth when each
// advances the pen by advance(shownCharacter(c)) (a float, in the caller's units), with the marks
// that the last of them carries. Marks past the MarkLimit within the width are taken into the
// prefix but clear shownAsIs: appendShown leaves them out. Empty when maxWidth <= 0.
template <typename Advance>
VisiblePrefix visiblePrefix(std::string_view text, float maxWidth, Advance&& advance) {
  VisiblePrefix prefix;
  if (maxWidth <= 0) return prefix;
  MarkLimit marks;
  float x = 0;
  while (prefix.bytes < text.size()) {
    const Utf8Char ch = nextCharacter(text.substr(prefix.bytes));
    const char32_t shown = shownCharacter(ch.codepoint);
    const float a = advance(shown);
    const bool drawn = marks.drawn(a);
    if (x >= maxWidth && (a > 0 || !drawn)) break;
    prefix.shownAsIs = prefix.shownAsIs && drawn && ch.valid && shown == ch.codepoint;
    if (drawn) x += a;
    prefix.bytes += ch.length;
  }
  return prefix;
}

// Width of all of `text` when each character advances the pen by advance(shownCharacter(c)).
template <typename Advance>
float lineWidth(std::string_view text, Advance&& advance) {
  float width = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char ch = nextCharacter(text.substr(at));
    width += advance(shownCharacter(ch.codepoint));
    at += ch.length;
  }
  return width;
}

// Appends `text` as it is drawn: decoded by decodeUtf8, each character replaced by its
// shownCharacter, the marks past the MarkLimit left out (advance as for visiblePrefix). The result
// is valid UTF-8 without control characters.
template <typename Advance>
void appendShown(std::string_view text, std::string& out, Advance&& advance) {
  MarkLimit marks;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char ch = nextCharacter(text.substr(at));
    const char32_t shown = shownCharacter(ch.codepoint);
    if (marks.drawn(advance(shown))) appendUtf8(shown, out);
    at += ch.length;
  }
}

// appendShown where every character advances the pen, so none is left out.
void appendShown(std::string_view text, std::string& out);

// The parts joined, cut to the whole characters within the first kLineBytesLimit bytes; the
// cut is where it would be in the whole join, however long the parts are. Copies at most
// kLineBytesLimit + 3 bytes.
std::string lineText(std::initializer_list<std::string_view> parts);

}  // namespace toolkit
