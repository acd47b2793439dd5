// Trace lines reach the file descriptor whole, ended by a single line feed.
#include "client/trace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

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

}  // namespace
