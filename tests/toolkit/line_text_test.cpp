// One line of text as drawn: decoding whatever the bytes, control pictures, the visible prefix
// and the bounded copy of a row's text.
#include "toolkit/line_text.h"

#include <gtest/gtest.h>

#include <string>

namespace toolkit {
namespace {

// Used as the name generator for each suite, so each instance is named after its case's name.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& tp) {
  return tp.param.name;
}

// length is how many bytes decodeUtf8 consumes for the first character.
struct DecodeCase {
  const char* name;
  std::string bytes;
  char32_t codepoint;
  std::size_t length;
};

constexpr char32_t kBad = kReplacementCharacter;

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, GivesTheCharacterAndItsLength) {
  const DecodeCase& c = GetParam();
  const Utf8Char ch = decodeUtf8(c.bytes);
  EXPECT_EQ(ch.codepoint, c.codepoint);
  EXPECT_EQ(ch.length, c.length);
  // A case is valid unless it expects the replacement character from bytes other than U+FFFD's own
  // encoding, so ReplacementCharacterItself expects valid.
  EXPECT_EQ(ch.valid, c.codepoint != kBad || c.bytes.starts_with("\xEF\xBF\xBD"));
}

// Bad bytes consume one byte, except a sequence cut short, which consumes its whole started
// prefix: "\xE2\x82" gives 2, and "\xF0\x9F\x98" before 'x' gives 3.
INSTANTIATE_TEST_SUITE_P(
    Utf8, Decode,
    ::testing::Values(DecodeCase{"Ascii", "ab", U'a', 1},
                      DecodeCase{"Nul", std::string("\0b", 2), 0, 1},
                      DecodeCase{"TwoBytes", "\xC3\xA9", U'\u00E9', 2},
                      DecodeCase{"ThreeBytes", "\xE6\xBC\xA2x", U'\u6F22', 3},
                      DecodeCase{"FourBytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
                      DecodeCase{"LastCodePoint", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
                      DecodeCase{"LoneContinuation", "\x80x", kBad, 1},
                      DecodeCase{"OverlongTwoBytes", "\xC0\xAF", kBad, 1},
                      DecodeCase{"OverlongThreeBytes", "\xE0\x80\xAF", kBad, 1},
                      DecodeCase{"Surrogate", "\xED\xA0\x80", kBad, 1},
                      DecodeCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80", kBad, 1},
                      DecodeCase{"NeverALeadByte", "\xFF", kBad, 1},
                      DecodeCase{"TruncatedAtTheEnd", "\xE2\x82", kBad, 2},
                      DecodeCase{"TruncatedBeforeAscii", "\xF0\x9F\x98x", kBad, 3},
                      DecodeCase{"LeadBeforeLead", "\xE2\xE2\x82\xAC", kBad, 1},
                      DecodeCase{"ReplacementCharacterItself", "\xEF\xBF\xBD", kBad, 3}),
    caseName<DecodeCase>);

// C0 controls map to 0x2400 plus their value (0x1F to 0x241F) and DEL to 0x2421; everything else,
// the C1 control U+0080 and the pictures themselves included, is kept.
TEST(ShownCharacter, ControlCharactersBecomeTheirPictures) {
  EXPECT_EQ(shownCharacter(0x00), 0x2400);
  EXPECT_EQ(shownCharacter(U'\t'), 0x2409);
  EXPECT_EQ(shownCharacter(U'\n'), 0x240A);
  EXPECT_EQ(shownCharacter(0x1F), 0x241F);
  EXPECT_EQ(shownCharacter(0x7F), 0x2421);
  for (char32_t c : {U' ', U'~', U'\u0080', U'\u00A0', U'\u2400', U'\U0001F600'})
    EXPECT_EQ(shownCharacter(c), c);
}

TEST(AppendShown, GivesValidUtf8WithoutControlCharacters) {
  std::string out = "kept ";
  // The length is given because the input holds a NUL. \x01→U+2401, \x7f→U+2421, \0→U+2400,
  // \xFF→U+FFFD, and the cut-short \xE2\x82 before 'z' becomes a single U+FFFD.
  appendShown(std::string("a\nb\t\x01\x7f\0\xE6\xBC\xA2\xFF\xE2\x82z", 14), out);
  EXPECT_EQ(out, "kept a\u240Ab\u2409\u2401\u2421\u2400\u6F22\uFFFD\uFFFDz");
}

// Each character one unit wide, except a line feed's picture, three wide (the advance is asked
// for the shown character), and a combining acute accent, which does not advance.
float testAdvance(char32_t c) {
  // A line feed's picture is three wide and a combining acute accent takes no width.
  return c == 0x240A ? 3.0f : c == 0x0301 ? 0.0f : 1.0f;
}

// n combining acute accents (U+0301).
std::string marks(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += "\xCC\x81";
  return out;
}

// bytes is the expected prefix length; shownAsIs is false when that prefix holds something drawn
// differently from its bytes: a control picture, a replacement or marks left out.
struct PrefixCase {
  const char* name;
  std::string text;
  float maxWidth;
  std::size_t bytes;
  bool shownAsIs = true;
};

class VisiblePrefixOf : public ::testing::TestWithParam<PrefixCase> {};

// A character is taken when it starts before maxWidth: for "abc" at 0.5, 'a' starts at 0 and is
// taken; at 2, 'c' starts at 2 and is not. "a\nbc" at 4: the line feed's picture spans 1 to 4, so
// 'b' starts at the edge.
TEST_P(VisiblePrefixOf, TakesTheWholeCharactersThatStartInside) {
  const PrefixCase& c = GetParam();
  const VisiblePrefix prefix = visiblePrefix(c.text, c.maxWidth, testAdvance);
  EXPECT_EQ(prefix.bytes, c.bytes);
  EXPECT_EQ(prefix.shownAsIs, c.shownAsIs);
}

// Marks per base stop at 30: "a"+30 marks+"b" is 1+60+1=62 bytes shown as is, while 31 marks still
// count all 64 bytes but drop one. At width 1 the prefix stops after 'a' and 30 marks, 61 bytes;
// at 2.5 the 9000 marks take no width, so 'b' and 'c' still fit.
INSTANTIATE_TEST_SUITE_P(
    Widths, VisiblePrefixOf,
    ::testing::Values(
        PrefixCase{"Empty", "", 10, 0}, PrefixCase{"FitsNothing", "abc", 0, 0},
        PrefixCase{"NegativeWidth", "abc", -5, 0},
        PrefixCase{"PartlyVisibleCharacterIsTaken", "abc", 0.5f, 1},
        PrefixCase{"EdgeBetweenCharacters", "abc", 2, 2}, PrefixCase{"AllFits", "abc", 100, 3},
        PrefixCase{"TwoByteCharacter", "\xC3\xA9\xC3\xA9", 1.5f, 4},
        PrefixCase{"FourByteCharacter", "a\xF0\x9F\x98\x80z", 1.5f, 5},
        PrefixCase{"ShownWidthOfALineFeed", "a\nbc", 4, 2, false},
        PrefixCase{"ControlCharacterPastTheEdge", "ab\n", 2, 2},
        PrefixCase{"InvalidSubpartIsOneCharacter", "\xE2\x82xy", 1.5f, 3, false},
        PrefixCase{"TruncatedAtTheEnd", "ab\xF0\x9F\x98", 2.5f, 5, false},
        PrefixCase{"ValidReplacementCharacter", "\xEF\xBF\xBD", 1, 3},
        PrefixCase{"MarksUpToTheLimitAreShownAsIs", "a" + marks(30) + "b", 10, 62},
        PrefixCase{"MarksPastTheLimitAreLeftOut", "a" + marks(31) + "b", 10, 64, false},
        PrefixCase{"EachBaseStartsTheCountAgain", "a" + marks(30) + "b" + marks(30), 10, 122},
        PrefixCase{"MarksWithoutABase", marks(31), 10, 62, false},
        PrefixCase{"TheLastCharacterKeepsItsMarks", "ab" + marks(2) + "c", 2, 6},
        PrefixCase{"MarksPastTheEdgeStopAtTheLimit", "a" + marks(9000) + "b", 1, 61},
        PrefixCase{"ManyMarksDoNotHideWhatFollows", "a" + marks(9000) + "bc", 2.5f, 1 + 18000 + 2,
                   false}),
    caseName<PrefixCase>);

struct ShownCase {
  const char* name;
  std::string text, shown;
};

class AppendShownWithMarks : public ::testing::TestWithParam<ShownCase> {};

// Marks past 30 on a base are dropped from the output and the rest kept, while control characters
// still become their pictures.
TEST_P(AppendShownWithMarks, LeavesOutTheMarksPastTheLimit) {
  const ShownCase& c = GetParam();
  std::string out;
  appendShown(c.text, out, testAdvance);
  EXPECT_EQ(out, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, AppendShownWithMarks,
    ::testing::Values(ShownCase{"UpToTheLimit", "a" + marks(30) + "b", "a" + marks(30) + "b"},
                      ShownCase{"PastTheLimit", "a" + marks(9000) + "b" + marks(31) + "\n",
                                "a" + marks(30) + "b" + marks(30) + "\u240A"},
                      ShownCase{"WithoutABase", marks(40), marks(30)},
                      ShownCase{"InvalidBytesAreBases", "\xFF" + marks(31), "\uFFFD" + marks(30)}),
    caseName<ShownCase>);

// "a\n漢\xFF" sums 1, 3 for the line feed's picture, 1 and 1, giving 6.
TEST(LineWidth, SumsTheShownAdvances) {
  EXPECT_EQ(lineWidth("", testAdvance), 0);
  EXPECT_EQ(lineWidth("a\n\xE6\xBC\xA2\xFF", testAdvance), 6);
}

struct LineCase {
  const char* name;
  std::string sender, content;
  std::size_t length;  // of the line text, which is a prefix of sender ": " content
};

class LineText : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineText, IsThePrefixOfWholeCharactersWithinTheLimit) {
  const LineCase& c = GetParam();
  const std::string joined = c.sender + ": " + c.content;
  // The line comes from its three pieces and must equal the first length bytes of their join, so
  // it is cut only at a character boundary.
  const std::string line = lineText({c.sender, ": ", c.content});
  ASSERT_EQ(line.size(), c.length);
  EXPECT_EQ(line, joined.substr(0, c.length));
}

constexpr std::size_t kLimit = kLineBytesLimit;
const std::string kEuro = "\xE2\x82\xAC";
// "s: " takes 3 bytes. kLimit-6 x's then a 3-byte euro end exactly at kLimit and are kept; with
// kLimit-5 x's the euro would end at kLimit+1, so the line stops at kLimit-2. A cut-short 3-byte
// sequence starting at kLimit-1 is left out whole, while a single bad byte there ends at kLimit
// and stays.
INSTANTIATE_TEST_SUITE_P(
    Joins, LineText,
    ::testing::Values(LineCase{"Short", "ana", "hi \xE2\x82\xAC", 3 + 2 + 6},
                      LineCase{"EmptyFields", "", "", 2},
                      LineCase{"ContentCutAtTheLimit", "s", std::string(1 << 20, 'x'), kLimit},
                      LineCase{"HugeSenderLeavesNoRoomForMore", std::string(1 << 20, 's'), "x",
                               kLimit},
                      LineCase{"CharacterEndingAtTheLimitIsKept", "s",
                               std::string(kLimit - 6, 'x') + kEuro, kLimit},
                      LineCase{"CharacterAcrossTheLimitIsLeftOut", "s",
                               std::string(kLimit - 5, 'x') + kEuro + "tail", kLimit - 2},
                      LineCase{"InvalidBytesAcrossTheLimitAreLeftOut", "s",
                               std::string(kLimit - 4, 'x') + "\xF0\x9F\x98" + "z", kLimit - 1},
                      LineCase{"InvalidByteAtTheLimitIsKept", "s",
                               std::string(kLimit - 4, 'x') + "\xFF" + "z", kLimit}),
    caseName<LineCase>);

}  // namespace
}  // namespace toolkit
