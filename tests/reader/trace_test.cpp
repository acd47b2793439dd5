// Trace lines reach the file descriptor whole, ended by a single line feed, and gathered ones
// are all out before the reader ends the process.
#include "client/trace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "client/reader_task.h"
#include "client/trace_output.h"
#include "tests/protocol/scripted_stream.h"

namespace {

// Runs `write` with file descriptor `fd` pointed at a pipe; gives what reached the pipe.
template <class Write>
std::string captured(int fd, Write write) {
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  const int saved = ::dup(fd);
  ::dup2(ends[1], fd);
  write();
  ::dup2(saved, fd);
  ::close(saved);
  ::close(ends[1]);
  std::string out;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(ends[0], buffer, sizeof buffer)) > 0)
    out.append(buffer, static_cast<std::size_t>(n));
  ::close(ends[0]);
  return out;
}

TEST(Trace, LinesGoOutWholeWithOneLineFeed) {
  EXPECT_EQ(captured(STDOUT_FILENO,
                     [] {
                       client::writeTraceLine("packet :");
                       client::writeTraceLine("message -3 confirmed");
                       client::writeTraceLine("");
                     }),
            "packet :\nmessage -3 confirmed\n\n");
  EXPECT_EQ(captured(STDERR_FILENO, [] { client::writeErrorLine("Connection refused"); }),
            "Connection refused\n");
}

TEST(Trace, AFailedWriteIsIgnored) {
  const int saved = ::dup(STDOUT_FILENO);
  ::close(STDOUT_FILENO);
  client::writeTraceLine("nowhere to go");
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
}

TEST(Trace, AWriteToAPipeNobodyReadsIsIgnoredToo) {
  // A console or log reader that went away must not take the client with it (SIGPIPE).
  client::prepareStandardStreams();
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(ends[1], STDOUT_FILENO);
  client::writeTraceLine("nobody reads this");
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(ends[1]);
}

TEST(Trace, GatheredLinesGoOutAsTheExactBytes) {
  EXPECT_EQ(captured(STDOUT_FILENO,
                     [] {
                       client::TraceOutput trace(client::writeStandardOutput);
                       trace.add("packet :");
                       trace.add("packet received: 1");
                       trace.send();
                       trace.add("packet :");
                       trace.finish();
                     }),
            "packet :\npacket received: 1\npacket :\n");
}

// The reader task with its program environment over `bytes`, standard output sent to `path`.
// Ends the process.
void runReaderTask(const std::string& path, const testing_support::Bytes& bytes) {
  const int file = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  ::dup2(file, STDOUT_FILENO);
  testing_support::ScriptedSource source({testing_support::Chunk(bytes)});
  protocol::BufferedReader reader(source);
  client::ConnectionState state{reader, [](std::int32_t, client::MState) {},
                                [](client::Message) {}};
  const std::atomic<bool> shutdownMark{false};
  client::TraceOutput trace(client::writeStandardOutput);
  client::handleConnection(state, client::processEnvironment(shutdownMark, trace));
}

// The reader task over bytes that all arrived at once and then the end of the stream: nothing
// makes it send its lines before the failure, so its end of the process must write them all.
TEST(TraceDeathTest, TheReadersStatusOneEndWritesEveryGatheredLineFirst) {
  using namespace testing_support;
  const std::string path =
      ::testing::TempDir() + "trace_status_one_" + std::to_string(::getpid()) + ".out";
  std::string expected;
  Bytes bytes;
  for (int id = 0; id < 300; ++id) {
    bytes = concat({bytes, hex("03 00 00 00"),
                    Bytes{std::byte(id & 0xFF), std::byte(id >> 8), std::byte{0}, std::byte{0}}});
    expected += "packet :\npacket received: 3\nmessage " + std::to_string(id) + " confirmed\n";
  }
  expected += "packet :\nEOF\nconnection closed\n";
  EXPECT_EXIT(runReaderTask(path, bytes), ::testing::ExitedWithCode(1), "");
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected);
  in.close();
  std::remove(path.c_str());
}

}  // namespace
