// The codecs against the documented bytes, read back through every way the bytes can arrive.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "protocol/protocol.h"
#include "tests/protocol/allocation_probe.h"
#include "tests/protocol/scripted_stream.h"

using namespace testing_support;
using protocol::BufferedReader;
using protocol::BufferedWriter;

namespace {

// One field of a message as the decoder sees it.
using Field = std::variant<std::int32_t, std::string>;

struct CodecCase {
  friend void PrintTo(const CodecCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  // Null for the server's messages, which have no writer under test; their bytes are then built
  // from `fields`.
  std::function<void(BufferedWriter&)> encode;
  Bytes wire;
  // The decoded values in order. They also serve as the layout that readFields follows.
  std::vector<Field> fields;
};

// An int32 goes out as 4 little-endian bytes; a string goes out as its 4-byte byte count followed
// by its bytes, with no terminator.
void writeFields(BufferedWriter& w, const std::vector<Field>& fields) {
  for (const Field& f : fields) {
    if (auto* i = std::get_if<std::int32_t>(&f)) protocol::WriteInt32(w, *i);
    if (auto* s = std::get_if<std::string>(&f)) protocol::WriteString(w, *s);
  }
  w.flush();
}

// Only each layout entry's alternative matters, not its value. Reading goes on after a failure, so
// every field records what its reader gives once the stream has ended.
std::vector<Field> readFields(BufferedReader& r, const std::vector<Field>& layout) {
  std::vector<Field> out;
  for (const Field& f : layout) {
    if (std::holds_alternative<std::int32_t>(f)) out.emplace_back(protocol::ReadInt32(r));
    if (std::holds_alternative<std::string>(f)) out.emplace_back(protocol::ReadString(r));
  }
  return out;
}

const std::vector<CodecCase>& codecCases() {
  using S = std::string;
  // A static vector, so the reference handed to ValuesIn stays valid. In MessageTwoByteChar, the
  // count 2 is of bytes, not characters, and the id 258 = 0x0102 is written as 02 01 00 00.
  static const std::vector<CodecCase> cases = {
      {"LoginAbc",
       [](BufferedWriter& w) { protocol::WriteCLogin(w, "abc"); },
       hex("01 00 00 00 03 00 00 00 61 62 63"),
       {1, S("abc")}},
      {"LoginEmpty",
       [](BufferedWriter& w) { protocol::WriteCLogin(w, ""); },
       hex("01 00 00 00 00 00 00 00"),
       {1, S()}},
      {"MessageHi",
       [](BufferedWriter& w) { protocol::WriteCMessage(w, "hi", 0); },
       hex("02 00 00 00 02 00 00 00 68 69 00 00 00 00"),
       {2, S("hi"), 0}},
      {"MessageEmpty",
       [](BufferedWriter& w) { protocol::WriteCMessage(w, "", 7); },
       hex("02 00 00 00 00 00 00 00 07 00 00 00"),
       {2, S(), 7}},
      {"MessageTwoByteChar",
       [](BufferedWriter& w) { protocol::WriteCMessage(w, "\xC3\xA9", 258); },
       hex("02 00 00 00 02 00 00 00 C3 A9 02 01 00 00"),
       {2, S("\xC3\xA9"), 258}},
      {"ServerMessage",
       nullptr,
       hex("01 00 00 00 01 00 00 00 61 01 00 00 00 62"),
       {1, S("a"), S("b")}},
      {"ServerHistoryEmpty", nullptr, hex("02 00 00 00 00 00 00 00"), {2, 0}},
      {"ServerConfirmation", nullptr, hex("03 00 00 00 05 00 00 00"), {3, 5}},
      {"MinusOne", nullptr, hex("FF FF FF FF"), {-1}},
      {"Id258", nullptr, hex("02 01 00 00"), {258}},
      {"EmptyText", nullptr, hex("00 00 00 00"), {S()}},
  };
  return cases;
}

// What reading a prefix of `fields`' encoding gives: the fields that fit whole, then what each
// reader gives once the stream has ended; and the reader's remembered failure.
struct PrefixResult {
  std::vector<Field> fields;
  std::string failure;
};

// Example with LoginAbc {1, "abc"}. Prefix 4: the int fits, and the count read starts exactly at
// the cut, giving "EOF" and "". Prefix 6: the count is cut inside, giving "unexpected EOF" and "".
// Prefix 9: the count 3 came but only "a" of the body did, giving "a\0\0" and "unexpected EOF".
PrefixResult expectedFromPrefix(const std::vector<Field>& fields, std::size_t prefix) {
  PrefixResult r;
  std::size_t at = 0;
  // A read that starts at or after the cut gets nothing ("EOF"); one that straddles it gets some.
  auto fail = [&](std::size_t readStart) {
    // Only the first failure is kept, as the reader itself keeps only its first.
    if (r.failure.empty()) r.failure = prefix <= readStart ? "EOF" : "unexpected EOF";
  };
  for (const Field& f : fields) {
    if (auto* i = std::get_if<std::int32_t>(&f)) {
      if (prefix >= at + 4) {
        r.fields.emplace_back(*i);
      } else {
        fail(at);
        // An int32 cut short reads as 0.
        r.fields.emplace_back(std::int32_t{0});
      }
      at += 4;
      continue;
    }
    const std::string& s = std::get<std::string>(f);
    if (prefix < at + 4) {
      fail(at);
      r.fields.emplace_back(std::string());
    } else if (prefix >= at + 4 + s.size()) {
      r.fields.emplace_back(s);
    } else {
      // The count arrived whole, so the body read starts at at+4. If the cut falls exactly there,
      // no body byte came and the result is "EOF".
      fail(at + 4);
      std::string cut = s.substr(0, prefix - at - 4);
      // A cut text is padded with NULs to the length its count gave.
      cut.resize(s.size(), '\0');
      r.fields.emplace_back(cut);
    }
    // Advances by the field's full encoded length even when it was cut, so every later field lies
    // past the cut and gets nothing.
    at += 4 + s.size();
  }
  return r;
}

class CodecTable : public ::testing::TestWithParam<CodecCase> {};

TEST_P(CodecTable, EncodesTheDocumentedBytes) {
  const CodecCase& c = GetParam();
  RecordingSink sink;
  BufferedWriter writer(sink);
  // Messages with a writer are encoded by it; the rest go through writeFields, so the table checks
  // their bytes as documented.
  if (c.encode) {
    c.encode(writer);
    // The message writers flush once, at the end: the whole message in one write.
    ASSERT_EQ(sink.writes.size(), 1u);
  } else {
    writeFields(writer, c.fields);
  }
  EXPECT_EQ(sink.all(), c.wire);
}

TEST_P(CodecTable, DecodesThroughEveryChunkSize) {
  const CodecCase& c = GetParam();
  // 64 is larger than every wire in the table, so the whole message comes in one chunk. The
  // smaller sizes split counts, ints and bodies in the middle.
  for (std::size_t chunk : {1, 2, 3, 5, 7, 64}) {
    SCOPED_TRACE("chunk " + std::to_string(chunk));
    ScriptedSource source = ScriptedSource::chunked(c.wire, chunk);
    BufferedReader reader(source);
    EXPECT_EQ(readFields(reader, c.fields), c.fields);
    EXPECT_FALSE(reader.failed()) << reader.failure();
    EXPECT_EQ(protocol::ReadInt32(reader), 0) << "nothing may follow the message";
  }
}

TEST_P(CodecTable, DecodesEveryShorterPrefixAsTheStreamEnds) {
  const CodecCase& c = GetParam();
  // Runs from the empty stream up to one byte short of the whole message. expectedFromPrefix gives
  // the result each prefix must decode to.
  for (std::size_t prefix = 0; prefix < c.wire.size(); ++prefix) {
    for (std::size_t chunk : {1, 3, 64}) {
      SCOPED_TRACE("prefix " + std::to_string(prefix) + ", chunk " + std::to_string(chunk));
      const Bytes cut(c.wire.begin(), c.wire.begin() + static_cast<std::ptrdiff_t>(prefix));
      ScriptedSource source = ScriptedSource::chunked(cut, chunk);
      BufferedReader reader(source);
      const PrefixResult expected = expectedFromPrefix(c.fields, prefix);
      EXPECT_EQ(readFields(reader, c.fields), expected.fields);
      EXPECT_EQ(reader.failure(), expected.failure);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, CodecTable, ::testing::ValuesIn(codecCases()), CaseName());

// ReadString and ReadInt32 on a stream that ends or breaks early; the first row must pass
// cleanly so the table shows the failures are the stream's.
struct EarlyEndCase {
  friend void PrintTo(const EarlyEndCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::vector<Chunk> chunks;
  std::string end;
  // Chooses ReadString or ReadInt32. `expected` and `failure` are the value and the remembered
  // failure that the read must leave.
  bool readsString;
  Field expected;
  std::string failure;
};

class EarlyEnd : public ::testing::TestWithParam<EarlyEndCase> {};

TEST_P(EarlyEnd, GivesTheDocumentedValue) {
  const EarlyEndCase& c = GetParam();
  ScriptedSource source(c.chunks, c.end);
  BufferedReader reader(source);
  const Field got =
      c.readsString ? Field(protocol::ReadString(reader)) : Field(protocol::ReadInt32(reader));
  EXPECT_EQ(got, c.expected);
  EXPECT_EQ(reader.failure(), c.failure);
  if (!c.readsString) return;

  // Into a string that holds a longer text already: none of it may show through.
  ScriptedSource again(c.chunks, c.end);
  BufferedReader reused(again);
  // The reused string is longer than any expected text. A reader that overwrote it in place,
  // instead of replacing it, would leave its tail behind.
  std::string text = "a stale text, longer than any case's";
  protocol::ReadString(reused, text);
  EXPECT_EQ(Field(text), c.expected) << "read into a used string";
  EXPECT_EQ(reused.failure(), c.failure);
}

// Texts cut short are padded with NULs to their count ("abc\0\0", 5 bytes). A read that starts at
// the end gets "EOF"; one cut partway gets "unexpected EOF"; a broken connection keeps its own
// text.
INSTANTIATE_TEST_SUITE_P(
    Reads, EarlyEnd,
    ::testing::Values(
        EarlyEndCase{"ControlWholeString",
                     {{hex("05 00 00 00 61 62 63 64 65")}},
                     "EOF",
                     true,
                     std::string("abcde"),
                     ""},
        EarlyEndCase{"ControlWholeInt", {{hex("2A 00 00 00")}}, "EOF", false, 42, ""},
        EarlyEndCase{"StringEndsInsideCount",
                     {{hex("05 00")}},
                     "EOF",
                     true,
                     std::string(),
                     "unexpected EOF"},
        EarlyEndCase{"StringEndsBeforeCount", {}, "EOF", true, std::string(), "EOF"},
        EarlyEndCase{"StringEndsAfterThreeOfFive",
                     {{hex("05 00 00 00 61 62 63")}},
                     "EOF",
                     true,
                     std::string("abc\0\0", 5),
                     "unexpected EOF"},
        EarlyEndCase{"StringBreaksAfterThreeOfFive",
                     {{hex("05 00 00 00 61 62 63")}},
                     "Connection reset by peer",
                     true,
                     std::string("abc\0\0", 5),
                     "Connection reset by peer"},
        EarlyEndCase{"IntEndsInsideIt", {{hex("2A 00")}}, "EOF", false, 0, "unexpected EOF"},
        EarlyEndCase{"IntBreaksBeforeIt",
                     {},
                     "Connection reset by peer",
                     false,
                     0,
                     "Connection reset by peer"},
        EarlyEndCase{
            "ZeroCountReadsNothingMore", {{hex("00 00 00 00")}}, "EOF", true, std::string(), ""}),
    CaseName());

TEST(ReadString, WaitsForBytesThatArriveInTwoChunks) {
  // The count 0x0A = 10; the first chunk brings only 3 of the body bytes. The rest, then the int
  // 7, come in the second chunk.
  ScriptedSource source(
      {Chunk(hex("0A 00 00 00 30 31 32")), Chunk(hex("33 34 35 36 37 38 39 07 00 00 00"))});
  BufferedReader reader(source);
  EXPECT_EQ(protocol::ReadString(reader), "0123456789");
  EXPECT_EQ(protocol::ReadInt32(reader), 7) << "the next field starts after the tenth byte";
  EXPECT_FALSE(reader.failed());
}

TEST(ReadString, NegativeCountGivesTheEmptyTextAndReadsNothingMore) {
  // FF FF FF FF is the count -1. No body is read, so the next four bytes are the int 9.
  ScriptedSource source({Chunk(hex("FF FF FF FF 09 00 00 00"))});
  BufferedReader reader(source);
  EXPECT_EQ(protocol::ReadString(reader), "");
  EXPECT_EQ(protocol::ReadInt32(reader), 9);
}

TEST(ReadString, PadsACutTextOnlyUpToTheBound) {
  const std::size_t bound = protocol::kMaxPaddedString;
  // Only six bytes follow the count. Up to the bound, the text is padded with NULs to the count;
  // one past it, the text is just the bytes that came.
  for (std::size_t count : {bound, bound + 1}) {
    SCOPED_TRACE(count);
    const auto n = static_cast<std::uint32_t>(count);
    // The count is written little-endian by hand, low byte first.
    const Bytes countBytes = {std::byte(n & 0xFF), std::byte((n >> 8) & 0xFF),
                              std::byte((n >> 16) & 0xFF), std::byte(n >> 24)};
    ScriptedSource source({Chunk(concat({countBytes, bytesOf("abcdef")}))});
    BufferedReader reader(source);
    const std::string text = protocol::ReadString(reader);
    if (count <= bound) {
      ASSERT_EQ(text.size(), count);
      EXPECT_EQ(text.substr(0, 6), "abcdef");
      EXPECT_EQ(text.find_first_not_of('\0', 6), std::string::npos);
    } else {
      EXPECT_EQ(text, "abcdef");
    }
  }
}

TEST(ReadString, HugeCountOnAShortStreamSetsNoLargeAllocationAside) {
  // FF FF FF 7F is INT32_MAX as a count with only six bytes behind it. That is past the padding
  // bound, so the text stays "abcdef".
  ScriptedSource source({Chunk(hex("FF FF FF 7F 61 62 63 64 65 66"))});
  BufferedReader reader(source);
  resetLargestAllocation();
  const std::string text = protocol::ReadString(reader);
  const std::size_t largest = largestAllocation();
  EXPECT_EQ(text, "abcdef");
  EXPECT_EQ(reader.failure(), "unexpected EOF");
  // One read step (64 KiB) ahead of the bytes that came, with the string's growth slack.
  EXPECT_LE(largest, 2 * protocol::kMaxPaddedString + 64);
  EXPECT_LE(text.capacity(), 2 * protocol::kMaxPaddedString);
}

TEST(ReadString, ReadsALongTextWhole) {
  // 300000 bytes, sent in 1000-byte chunks, is far larger than the reader's buffer, so ReadString
  // must gather the body over many reads.
  std::string big(300'000, 'x');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  RecordingSink sink;
  BufferedWriter writer(sink);
  protocol::WriteString(writer, big);
  writer.flush();
  ScriptedSource source = ScriptedSource::chunked(sink.all(), 1000);
  BufferedReader reader(source);
  EXPECT_EQ(protocol::ReadString(reader), big);
  EXPECT_FALSE(reader.failed());
}

TEST(WriteCMessage, TextLongerThanTheBufferGoesWholeInOrderWithOneFlush) {
  std::string content(5000, '\0');
  // The bytes are i % 251, so the text includes NULs and bytes above 0x7F; the writer must pass
  // them through as they are.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 251);
  RecordingSink sink;
  BufferedWriter writer(sink);
  protocol::WriteCMessage(writer, content, 3);

  EXPECT_EQ(sink.all(),
            concat({hex("02 00 00 00 88 13 00 00"), bytesOf(content), hex("03 00 00 00")}));
  // Full buffers go out as they fill; the one flush is the last, short write.
  ASSERT_EQ(sink.writes.size(), 2u);
  EXPECT_EQ(sink.writes[0].size(), 4096u);
  // 8 + 5000 + 4 = 5012 bytes in all. The full 4096-byte buffer goes out first, and the flush
  // sends the remaining 916.
  EXPECT_EQ(sink.writes[1].size(), 8u + 5000u + 4u - 4096u);

  // The login message is one write of its own, so the writes so far must come to 3.
  protocol::WriteCLogin(writer, "next");
  EXPECT_EQ(sink.writes.size(), 3u) << "nothing was left held back";
}

}  // namespace
