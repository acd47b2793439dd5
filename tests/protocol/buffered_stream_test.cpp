// The buffered reader and writer over scripted streams.
#include <gtest/gtest.h>

#include "protocol/buffered_reader.h"
#include "protocol/buffered_writer.h"
#include "tests/protocol/scripted_stream.h"

using namespace testing_support;
using protocol::BufferedReader;
using protocol::BufferedWriter;

namespace {

// The read asks for 10 bytes but gets only the 3 of the first arrival; it does not wait for the
// second. The 1-byte read then pulls in the second chunk of 2 bytes and hands over one. The third
// read is served from the buffer, so the source is read just twice.
TEST(BufferedReader, ReadGivesWhatOneArrivalBringsAndNoMore) {
  ScriptedSource source({Chunk(hex("01 02 03")), Chunk(hex("04 05"))});
  BufferedReader reader(source, 8);
  Bytes out(10);
  protocol::IoResult r = reader.read(out);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.count, 3u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), hex("01 02 03"));
  r = reader.read(std::span(out).first(1));
  EXPECT_EQ(r.count, 1u);
  EXPECT_EQ(out[0], std::byte{4});
  r = reader.read(out);
  EXPECT_EQ(r.count, 1u) << "what the buffer holds comes first, without another source read";
  EXPECT_EQ(out[0], std::byte{5});
  EXPECT_EQ(source.reads(), 2u);
}

// The chunk's callback fails the test if the source is ever read. An empty span must come back at
// once with count 0.
TEST(BufferedReader, ReadOfNothingReturnsAtOnce) {
  ScriptedSource source({Chunk(Bytes{}, [] { ADD_FAILURE() << "the source was read"; })});
  BufferedReader reader(source);
  const protocol::IoResult r = reader.read({});
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.count, 0u);
  EXPECT_EQ(source.reads(), 0u);
}

TEST(BufferedReader, LargeReadsAndSmallBuffersStillKeepTheOrder) {
  Bytes all(1000);
  // The bytes are i*7 taken mod 256, and 7 is odd, so each run of 256 bytes holds every value
  // once. A byte that is shifted, dropped or repeated therefore shows up as a mismatch.
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::byte>(i * 7);
  for (std::size_t bufferSize : {1, 4, 4096}) {
    SCOPED_TRACE(bufferSize);
    ScriptedSource source = ScriptedSource::chunked(all, 37);
    BufferedReader reader(source, bufferSize);
    Bytes got(all.size());
    std::size_t at = 0;
    // The asks add up to 1000, the whole input, and none lines up with the 37-byte chunks.
    // readExactly must therefore join pieces across chunk and buffer boundaries, at buffer sizes
    // of 1, 4 and one larger than the input.
    for (std::size_t ask : {3, 200, 1, 500, 296}) {
      ASSERT_TRUE(reader.readExactly(std::span(got).subspan(at, ask)).ok());
      at += ask;
    }
    EXPECT_EQ(got, all);
  }
}

// readExactly's outcome and the failure the reader then remembers. The first row must pass.
struct ExactCase {
  friend void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  // The chunks the scripted source hands over, in order; `end` is the text it gives once they run
  // out ("EOF" for the orderly end).
  std::vector<Chunk> chunks;
  std::string end;
  // `want` is the bytes asked for and `count` the bytes delivered; `error` is empty when the read
  // succeeds.
  std::size_t want;
  std::size_t count;
  std::string error;
};

class ReadExactly : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ReadExactly, FailsWithTheRightText) {
  const ExactCase& c = GetParam();
  ScriptedSource source(c.chunks, c.end);
  // With a 4-byte buffer, the control row's 6 bytes must cross a buffer boundary.
  BufferedReader reader(source, 4);
  Bytes out(c.want);
  const protocol::IoResult r = reader.readExactly(out);
  EXPECT_EQ(r.count, c.count);
  EXPECT_EQ(r.error, c.error);
  EXPECT_EQ(reader.failure(), c.error);
  EXPECT_EQ(reader.failed(), !c.error.empty());
}

// An orderly end gives "EOF" when no byte of the read came and "unexpected EOF" once part of it
// has. A broken connection keeps its own text either way.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadExactly,
    ::testing::Values(
        ExactCase{
            "ControlInChunks", {{hex("01")}, {hex("02 03")}, {hex("04 05 06")}}, "EOF", 6, 6, ""},
        ExactCase{"EndBeforeAnyByte", {}, "EOF", 4, 0, "EOF"},
        ExactCase{"EndAfterSome", {{hex("01")}, {hex("02")}}, "EOF", 4, 2, "unexpected EOF"},
        ExactCase{
            "BreakBeforeAnyByte", {}, "Connection reset by peer", 4, 0, "Connection reset by peer"},
        ExactCase{"BreakAfterSome",
                  {{hex("01 02 03")}},
                  "Connection reset by peer",
                  4,
                  3,
                  "Connection reset by peer"}),
    CaseName());

TEST(BufferedReader, RemembersOnlyTheFirstFailure) {
  ScriptedSource source({Chunk(hex("01 02"))});
  BufferedReader reader(source);
  std::int32_t target = 99;
  // Two of the four bytes arrive and then the stream ends, so this read fails partway through the
  // value.
  EXPECT_EQ(protocol::readInt32Le(reader, target).error, "unexpected EOF");
  EXPECT_EQ(target, 99) << "a failed read leaves the target alone";
  EXPECT_EQ(protocol::readInt32Le(reader, target).error, "EOF")
      << "a later read that gets no byte meets the end itself";
  EXPECT_EQ(reader.failure(), "unexpected EOF");
}

// The source fails once with `first`, then with "EOF" as a socket does after a reset: every read
// after the first failure gives the first failure's own text and leaves the source alone.
TEST(BufferedReader, LaterReadsRepeatTheSourcesFirstFailure) {
  for (const std::string first : {"Connection reset by peer", "EOF"}) {
    SCOPED_TRACE(first);
    ScriptedSource source({Chunk(hex("01 02 03 04 05"))}, first);
    source.thenFailWith("EOF");
    BufferedReader reader(source, 4);
    Bytes out(8);
    // Five of the eight bytes come before the source fails, so the count is 5.
    EXPECT_EQ(reader.readExactly(out).count, 5u);
    const std::size_t reads = source.reads();
    // The asks are smaller than, equal to and larger than the 4-byte buffer. In every case the
    // remembered failure answers without another source read.
    for (const std::size_t want : {1, 4, 4096}) {
      Bytes more(want);
      const protocol::IoResult r = reader.readExactly(more);
      EXPECT_EQ(r.count, 0u);
      EXPECT_EQ(r.error, first) << want << " bytes wanted";
    }
    EXPECT_EQ(source.reads(), reads) << "a failed source is not read again";
  }
}

TEST(BufferedReader, ReadsLittleEndianSigned) {
  // 00 00 00 01 gives 1<<24 = 16777216, so the last byte is the most significant. 00 00 00 80
  // gives INT32_MIN, so the sign comes from that byte.
  ScriptedSource source({Chunk(hex("01 00 00 00 00 00 00 01 FF FF FF FF 00 00 00 80"))});
  BufferedReader reader(source);
  std::int32_t v = 0;
  for (std::int32_t expected : {1, 16777216, -1, INT32_MIN}) {
    ASSERT_TRUE(protocol::readInt32Le(reader, v).ok());
    EXPECT_EQ(v, expected);
  }
}

TEST(BufferedWriter, HoldsBytesUntilFullOrFlushedAndKeepsTheirOrder) {
  RecordingSink sink;
  BufferedWriter writer(sink, 8);
  writer.write(hex("01 02 03"));
  EXPECT_TRUE(sink.writes.empty());
  writer.write(hex("04 05 06 07 08 09 0A"));  // fills the buffer: its 8 bytes go out
  ASSERT_EQ(sink.writes.size(), 1u);
  EXPECT_EQ(sink.writes[0], hex("01 02 03 04 05 06 07 08"));
  writer.write(hex("0B"));
  EXPECT_TRUE(writer.flush().ok());
  EXPECT_EQ(sink.writes.back(), hex("09 0A 0B"));
  const std::size_t before = sink.writes.size();
  writer.flush();
  EXPECT_EQ(sink.writes.size(), before) << "flushing an empty buffer writes nothing";

  Bytes big(30);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::byte>(0x40 + i);
  // The 30-byte write is larger than the 8-byte buffer. Only the order of all the bytes is
  // checked, not how they were split into writes.
  writer.write(hex("FE"));
  writer.write(big);
  writer.flush();
  EXPECT_EQ(sink.all(), concat({hex("01 02 03 04 05 06 07 08 09 0A 0B FE"), big}));
}

TEST(BufferedWriter, ReportsASinkThatRefusesAndDropsWhatItHeld) {
  RecordingSink sink;
  BufferedWriter writer(sink, 8);
  writer.write(hex("01 02"));
  sink.failWith = "Broken pipe";
  EXPECT_EQ(writer.flush().error, "Broken pipe");
  // Nine bytes, one more than the buffer holds, would force a write to the still-refusing sink, so
  // that write reports the failure too.
  EXPECT_EQ(writer.write(hex("00 00 00 00 00 00 00 00 00")).error, "Broken pipe");
  sink.failWith.clear();
  writer.write(hex("03"));
  writer.flush();
  EXPECT_EQ(sink.all(), hex("03")) << "refused bytes are not sent ahead of later ones";
}

}  // namespace
