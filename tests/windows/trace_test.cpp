// Trace and error lines reach standard output and standard error byte for byte: LF alone, even
// where the C runtime would translate it (a text-mode descriptor).
#include "client/trace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>

namespace {

// Points descriptor `fd` at a fresh text-mode file while `body` runs, then gives the file's
// bytes. `fd` is put back as it was afterwards.
std::string capture(int fd, const std::function<void()>& body) {
  const auto path =
      std::filesystem::temp_directory_path() / ("trace_test_" + std::to_string(fd) + ".out");
  std::fflush(nullptr);
  const int file =
      _open(path.string().c_str(), _O_CREAT | _O_TRUNC | _O_WRONLY | _O_TEXT, _S_IREAD | _S_IWRITE);
  EXPECT_GE(file, 0);
  const int saved = _dup(fd);
  _dup2(file, fd);  // fd takes the file's text mode with it
  body();
  _dup2(saved, fd);
  _close(saved);
  _close(file);
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  in.close();
  std::filesystem::remove(path);
  return bytes;
}

TEST(TraceStreams, TextModeWouldAddCarriageReturns) {
  // Control: without the preparation the capture does see the runtime's translation.
  EXPECT_EQ(capture(_fileno(stdout), [] { _write(_fileno(stdout), "a\n", 2); }), "a\r\n");
}

struct LineCase {
  const char* name;
  int fd;
  void (*write)(std::string_view);
  std::string_view line;
  std::string expected;
};
void PrintTo(const LineCase& c, std::ostream* out) {
  *out << c.name;
}

class TraceLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(TraceLine, EndsInLineFeedAloneAfterPreparation) {
  const LineCase& c = GetParam();
  const std::string out = capture(c.fd, [&] {
    client::prepareStandardStreams();
    c.write(c.line);
    c.write(c.line);
  });
  EXPECT_EQ(out, c.expected + c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, TraceLine,
    ::testing::Values(LineCase{"stdout", 1, client::writeTraceLine, "packet received: 3",
                               "packet received: 3\n"},
                      LineCase{"stdout_empty", 1, client::writeTraceLine, "", "\n"},
                      LineCase{"stdout_utf8", 1, client::writeTraceLine, "gr\xc3\xbc\xc3\x9f",
                               "gr\xc3\xbc\xc3\x9f\n"},
                      LineCase{"stdout_gathered", 1, client::writeStandardOutput,
                               "packet :\npacket received: 1\n", "packet :\npacket received: 1\n"},
                      LineCase{"stderr", 2, client::writeErrorLine, "Connection refused",
                               "Connection refused\n"}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
