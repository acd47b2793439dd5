// The reader loop and the message handlers over scripted server bytes: what is printed, what
// reaches the callbacks, and how the process would end, all in one ordered record.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "client/handlers.h"
#include "client/reader_task.h"
#include "protocol/buffered_reader.h"
#include "tests/protocol/scripted_stream.h"

using namespace testing_support;
using client::ConnectionState;
using client::PacketOutcome;
using client::ReaderEnvironment;

namespace {

// Little-endian encoding; the cast to uint32 gives negatives their two's-complement bytes, so
// le32(-1) is FF FF FF FF and le32(258) is 02 01 00 00.
Bytes le32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  return {std::byte(u & 0xFF), std::byte((u >> 8) & 0xFF), std::byte((u >> 16) & 0xFF),
          std::byte(u >> 24)};
}
// A length-prefixed text: le32 of the byte count, then the bytes, so str("al") is six bytes long.
Bytes str(std::string_view text) {
  return concat({le32(static_cast<std::int32_t>(text.size())), bytesOf(text)});
}
// A message body in the order the handlers read it: the sender text, then the content text.
Bytes body(std::string_view sender, std::string_view content) {
  return concat({str(sender), str(content)});
}

// One arrival of bytes; `shutdown` sets the shutdown mark as a read reaches it, as start-up
// does when the window closes while the task waits.
struct Arrival {
  // Bytes the source hands out as one chunk; no single read crosses into the next arrival.
  Bytes bytes;
  // When true, the mark is set as soon as a read first reaches this arrival, before any of its
  // bytes are given out.
  bool shutdown = false;
};

// The reader task over a scripted stream, with every line, callback and process end recorded.
class ReaderRig {
 public:
  // After the arrivals every read fails with `end`, or only the first does and later ones fail
  // with `laterEnd` when it is given (a reset, then the end of the stream).
  ReaderRig(const std::vector<Arrival>& arrivals, std::string end, std::string laterEnd = {})
      : source_(chunks(arrivals), std::move(end)),
        reader_(source_),
        state_{reader_,
               [this](std::int32_t id, client::MState s) {
                 // The state is printed as its integer value, so each confirmation in the expected
                 // traces shows as update <id> 1.
                 events.push_back("update " + std::to_string(id) + " " + std::to_string(s));
               },
               [this](client::Message m) {
                 // Fields are joined by '|' so that empty texts stay visible, as in append ||1.
                 events.push_back("append " + m.sender + "|" + m.content + "|" +
                                  std::to_string(m.state));
               }},
        env_{mark_, [this](std::string_view line) { events.push_back(std::string(line)); },
             [this](int status) { events.push_back("exit " + std::to_string(status)); }} {
    // With no laterEnd, every read past the arrivals fails with end; with one, only the first such
    // read does.
    if (!laterEnd.empty()) source_.thenFailWith(std::move(laterEnd));
  }

  // The exit hook records exit <status> instead of ending the process, so the whole loop runs to
  // its end and returns here.
  void runLoop() { client::handleConnection(state_, env_); }
  // Handles a single packet and returns its outcome; the tests expect no exit to be recorded from
  // this path.
  PacketOutcome runOnePacket() { return client::handlePacket(state_, env_); }
  void setMark() { mark_ = true; }

  std::vector<std::string> events;

 private:
  // An arrival marked shutdown gets a hook that sets mark_; an empty one still runs its hook,
  // because the source calls it before skipping a spent chunk.
  std::vector<Chunk> chunks(const std::vector<Arrival>& arrivals) {
    std::vector<Chunk> out;
    for (const Arrival& a : arrivals) {
      out.emplace_back(a.bytes, a.shutdown ? std::function<void()>([this] { setMark(); })
                                           : std::function<void()>());
    }
    return out;
  }

  // Members are built in declaration order: source_ before reader_, which reads from it; reader_
  // before state_, which uses it; and mark_ before env_, which refers to it. The hooks from
  // chunks() capture this and touch mark_ only later, during a read.
  std::atomic<bool> mark_{false};
  ScriptedSource source_;
  protocol::BufferedReader reader_;
  ConnectionState state_;
  ReaderEnvironment env_;
};

// PrintTo makes gtest show the case's name rather than its bytes.
struct LoopCase {
  friend void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::vector<Arrival> arrivals;
  std::vector<std::string> events;
  // The failure text of the first read past the arrivals.
  std::string end = "EOF";
  std::string laterEnd = {};
};

// The trace of a final failing read: the prompt printed before waiting for a code, the failure
// text, the close notice, then exit with status 1.
const std::vector<std::string> kEofEnd = {"packet :", "EOF", "connection closed", "exit 1"};

// Appends rest after first; first is taken by value and returned, so calls nest inside a case's
// initialiser.
std::vector<std::string> then(std::vector<std::string> first,
                              const std::vector<std::string>& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

class ReaderLoop : public ::testing::TestWithParam<LoopCase> {};

// The recorded events are compared in full and in order, with printed lines and callbacks
// interleaved.
TEST_P(ReaderLoop, TracesCallsAndEndsAsExpected) {
  const LoopCase& c = GetParam();
  ReaderRig rig(c.arrivals, c.end, c.laterEnd);
  rig.runLoop();
  EXPECT_EQ(rig.events, c.events);
}

// Codes 1, 2 and 3 lead to message, history and confirmation handling; any other code, such as 00
// 00 00 01 read as 16777216, is traced and consumes nothing more.
const Bytes kSMessage = le32(1), kSHistory = le32(2), kSConfirmation = le32(3);

// Cut texts are padded with zero bytes to their declared length: in
// MessageCutInsideContentIsPadded the content claims 4 bytes but only xy arrives, and the explicit
// length 15 keeps the two zeros (7 + 2 for "append a|", 4 content, 2 for "|1"). A history count of
// INT32_MAX stops after one empty append at the end; a negative count acts like zero. The reset
// cases expect the first failure's text. After the shutdown mark, callbacks may still run, but no
// further line appears and no exit is recorded.
INSTANTIATE_TEST_SUITE_P(
    Dispatch, ReaderLoop,
    ::testing::Values(
        LoopCase{"EofAtOnce", {}, kEofEnd},
        LoopCase{"TwoBytesOfACode",
                 {{hex("01 00")}},
                 {"packet :", "unexpected EOF", "connection closed", "exit 1"}},
        LoopCase{"ConnectionBreaks",
                 {},
                 {"packet :", "Connection reset by peer", "connection closed", "exit 1"},
                 "Connection reset by peer"},
        LoopCase{
            "OtherCodesConsumeNothingMore",
            {{hex("00 00 00 01  FF FF FF FF  00 00 00 00  04 00 00 00  03 00 00 00 07 00 00 00")}},
            then({"packet :", "packet received: 16777216", "packet :", "packet received: -1",
                  "packet :", "packet received: 0", "packet :", "packet received: 4",
                  "packet :", "packet received: 3", "update 7 1", "message 7 confirmed"},
                 kEofEnd)},
        LoopCase{"MessageThenEof",
                 {{concat({kSMessage, body("a", "b")})}},
                 then({"packet :", "packet received: 1", "append a|b|1"}, kEofEnd)},
        LoopCase{"MessageWithEmptyTexts",
                 {{concat({kSMessage, body("", "")})}},
                 then({"packet :", "packet received: 1", "append ||1"}, kEofEnd)},
        LoopCase{"MessageCutAfterSender",
                 {{concat({kSMessage, str("al")})}},
                 then({"packet :", "packet received: 1", "append al||1"}, kEofEnd)},
        LoopCase{"MessageCutInsideContentIsPadded",
                 {{concat({kSMessage, str("a"), le32(4), bytesOf("xy")})}},
                 then({"packet :", "packet received: 1", std::string("append a|xy\0\0|1", 15)},
                      kEofEnd)},
        LoopCase{"HistoryOfNone",
                 {{concat({kSHistory, le32(0), kSConfirmation, le32(5)})}},
                 then({"packet :", "packet received: 2", "packet :", "packet received: 3",
                       "update 5 1", "message 5 confirmed"},
                      kEofEnd)},
        LoopCase{"HistoryOfNegativeCount",
                 {{concat({kSHistory, le32(-1), kSConfirmation, le32(5)})}},
                 then({"packet :", "packet received: 2", "packet :", "packet received: 3",
                       "update 5 1", "message 5 confirmed"},
                      kEofEnd)},
        LoopCase{
            "HistoryOfThreeInOrder",
            {{concat({kSHistory, le32(3), body("a", "1"), body("b", "2")})}, {body("c", "3")}},
            then({"packet :", "packet received: 2", "append a|1|1", "append b|2|1", "append c|3|1"},
                 kEofEnd)},
        LoopCase{"HistoryWithHugeCountEndsWithTheStream",
                 {{concat({kSHistory, le32(INT32_MAX), body("a", "1")})}},
                 then({"packet :", "packet received: 2", "append a|1|1", "append ||1"}, kEofEnd)},
        LoopCase{"HistoryCutInsideABodyAppendsWhatCameThenStops",
                 {{concat({kSHistory, le32(3), body("a", "1"), str("b"), le32(9), bytesOf("x")})}},
                 then({"packet :", "packet received: 2", "append a|1|1",
                       std::string("append b|x\0\0\0\0\0\0\0\0|1", 20)},
                      kEofEnd)},
        LoopCase{"HistoryCutAfterASenderAppendsItThenStops",
                 {{concat({kSHistory, le32(2), str("b")})}},
                 then({"packet :", "packet received: 2", "append b||1"}, kEofEnd)},
        LoopCase{"ResetInsideABodyIsTracedAsTheReset",
                 {{concat({kSMessage, str("a"), le32(5), bytesOf("xy")})}},
                 {"packet :", "packet received: 1", std::string("append a|xy\0\0\0|1", 16),
                  "packet :", "Connection reset by peer", "connection closed", "exit 1"},
                 "Connection reset by peer",
                 "EOF"},
        LoopCase{"ResetInsideAHistoryBodyIsTracedAsTheReset",
                 {{concat({kSHistory, le32(5), body("a", "1"), str("b")})}},
                 {"packet :", "packet received: 2", "append a|1|1", "append b||1",
                  "packet :", "Connection reset by peer", "connection closed", "exit 1"},
                 "Connection reset by peer",
                 "EOF"},
        LoopCase{"EndInsideABodyIsTracedAsTheEnd",
                 {{concat({kSMessage, str("a"), le32(5), bytesOf("xy")})}},
                 then({"packet :", "packet received: 1", std::string("append a|xy\0\0\0|1", 16)},
                      kEofEnd),
                 "EOF",
                 "Connection reset by peer"},
        LoopCase{"HistoryCountCut",
                 {{concat({kSHistory, hex("05 00")})}},
                 then({"packet :", "packet received: 2"}, kEofEnd)},
        LoopCase{
            "ConfirmationCutAfterItsCode",
            {{kSConfirmation}},
            then({"packet :", "packet received: 3", "update 0 1", "message 0 confirmed"}, kEofEnd)},
        LoopCase{"TwoConfirmationsOfOneId",
                 {{concat({kSConfirmation, le32(2), kSConfirmation, le32(2)})}},
                 then({"packet :", "packet received: 3", "update 2 1", "message 2 confirmed",
                       "packet :", "packet received: 3", "update 2 1", "message 2 confirmed"},
                      kEofEnd)},
        LoopCase{"ConfirmationOfAnIdNeverSentIsPassedOn",
                 {{concat({kSConfirmation, le32(-1)})}},
                 then({"packet :", "packet received: 3", "update -1 1", "message -1 confirmed"},
                      kEofEnd)},
        LoopCase{"ShutdownWhileWaitingForACode", {{{}, true}}, {"packet :"}},
        LoopCase{
            "ShutdownAsACodeArrives", {{concat({kSMessage, body("a", "b")}), true}}, {"packet :"}},
        LoopCase{"ShutdownWhileWaitingForAConfirmationId",
                 {{kSConfirmation}, {{}, true}},
                 {"packet :", "packet received: 3", "update 0 1"}},
        LoopCase{"ShutdownInsideAHistory",
                 {{concat({kSHistory, le32(2), body("a", "1")})}, {{}, true}},
                 {"packet :", "packet received: 2", "append a|1|1", "append ||1"}}),
    CaseName());

// With the mark set before the loop starts, not even the first prompt is printed and no exit is
// recorded.
TEST(ReaderLoop, PrintsNothingWhenShutdownCameFirst) {
  ReaderRig rig({{concat({le32(1), body("a", "b")})}}, "EOF");
  rig.setMark();
  rig.runLoop();
  EXPECT_TRUE(rig.events.empty());
}

// One packet's arrivals and the outcome handlePacket must return for them.
struct OutcomeCase {
  friend void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::vector<Arrival> arrivals;
  PacketOutcome outcome;
};

class OnePacket : public ::testing::TestWithParam<OutcomeCase> {};

// The source fails with EOF after the arrivals; only the returned outcome and the absence of an
// exit are checked.
TEST_P(OnePacket, ReturnsItsOutcome) {
  ReaderRig rig(GetParam().arrivals, "EOF");
  EXPECT_EQ(rig.runOnePacket(), GetParam().outcome);
  EXPECT_EQ(std::count(rig.events.begin(), rig.events.end(), "exit 1"), 0)
      << "only the loop ends the process";
}

// Code 9 is not one of the three handled codes, so it is traced and the loop would go on. No
// arrivals means the code read fails while the mark is clear, so the failure is reported. In the
// last two cases the mark is set as the read reaches the arrival, whether that arrival is empty or
// holds a full code, so the stop is quiet.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, OnePacket,
    ::testing::Values(
        OutcomeCase{"Handled", {{hex("09 00 00 00")}}, PacketOutcome::Continue},
        OutcomeCase{"Failed", {}, PacketOutcome::StopReported},
        OutcomeCase{"FailedAfterShutdown", {{{}, true}}, PacketOutcome::StopQuiet},
        OutcomeCase{"ReadAfterShutdown", {{hex("09 00 00 00"), true}}, PacketOutcome::StopQuiet}),
    CaseName());

}  // namespace
