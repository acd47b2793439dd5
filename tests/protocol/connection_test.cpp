// The TCP connection against a peer on the loopback interface.
#include "protocol/connection.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include "protocol/buffered_reader.h"

using protocol::Connection;

namespace {

// A socket bound to a free loopback port; listening only when asked, so the port refuses
// connections otherwise.
class Peer {
 public:
  // sin_port stays zero from the value-initialisation, so bind lets the kernel pick a free
  // loopback port, which getsockname then reads back into port_; without the listen call, a
  // connect to that port is refused.
  explicit Peer(bool listening) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    if (listening) {
      EXPECT_EQ(::listen(fd_, 4), 0);
    }
  }
  ~Peer() {
    // accepted_ is -1 until accept succeeds and again after closeAccepted, so only a live accepted
    // socket is closed here.
    if (accepted_ >= 0) ::close(accepted_);
    ::close(fd_);
  }
  std::uint16_t port() const { return port_; }

  // Called after openTo has connected, so the connection is already waiting in the backlog when
  // accept runs.
  void accept() { accepted_ = ::accept(fd_, nullptr, nullptr); }
  void send(std::string_view bytes) {
    ASSERT_EQ(::send(accepted_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  }
  // recv may return fewer bytes than asked, so it loops; on end of stream or an error it stops,
  // and the string is cut to what arrived so the caller's comparison with the full text fails
  // visibly.
  std::string receive(std::size_t n) {
    std::string got(n, '\0');
    std::size_t at = 0;
    while (at < n) {
      const ssize_t r = ::recv(accepted_, got.data() + at, n - at, 0);
      if (r <= 0) break;
      at += static_cast<std::size_t>(r);
    }
    got.resize(at);
    return got;
  }
  void closeAccepted() {
    ::close(accepted_);
    accepted_ = -1;
  }

 private:
  int fd_ = -1;
  int accepted_ = -1;
  std::uint16_t port_ = 0;
};

std::unique_ptr<Connection> openTo(const Peer& peer) {
  std::string error;
  auto c = Connection::open("127.0.0.1", peer.port(), error);
  EXPECT_NE(c, nullptr) << error;
  return c;
}

// The span views the string's own storage, so a read through it fills the string in place and a
// write sends its characters.
std::span<std::byte> asBytes(std::string& s) {
  return std::as_writable_bytes(std::span(s));
}

// Waits (bounded) until thread `tid` sleeps in the kernel, i.e. is blocked in its read.
void awaitBlocked(pid_t tid) {
  // The state letter follows the last ')' and one blank, because the thread name inside the
  // parentheses may itself hold ')'; 'S' means sleeping. An unreadable stat file or the 10-second
  // deadline also ends the wait, and the caller goes on either way.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream stat(path);
    if (!stat) return;
    std::string all((std::istreambuf_iterator<char>(stat)), {});
    const auto paren = all.rfind(')');
    if (paren != std::string::npos && paren + 2 < all.size() && all[paren + 2] == 'S') return;
    std::this_thread::yield();
  }
}

std::size_t openDescriptors() {
  std::size_t n = 0;
  // The iterator's own open directory descriptor is counted as well, once in each call, so
  // comparing two counts is unaffected by it.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++n;
  }
  return n;
}

TEST(Connection, RefusedConnectGivesThePlatformText) {
  Peer peer(/*listening=*/false);
  std::string error;
  EXPECT_EQ(Connection::open("127.0.0.1", peer.port(), error), nullptr);
  // The failure text is the system's message for ECONNREFUSED, obtained here through
  // std::system_category for the comparison.
  EXPECT_EQ(error, std::system_category().message(ECONNREFUSED));
}

TEST(Connection, CarriesBytesBothWaysThenReadsEof) {
  Peer peer(true);
  auto c = openTo(peer);
  ASSERT_NE(c, nullptr);
  peer.accept();
  std::string out = "hello";
  EXPECT_TRUE(c->write(asBytes(out)).ok());
  EXPECT_EQ(peer.receive(5), "hello");

  peer.send("abc");
  // Closing right after the send makes the three bytes arrive followed by the end of the stream.
  peer.closeAccepted();
  std::string in(3, '\0');
  protocol::BufferedReader reader(*c);
  EXPECT_TRUE(reader.readExactly(asBytes(in)).ok());
  EXPECT_EQ(in, "abc");
  // Once the three bytes are taken, the next read meets the closed peer and reports the text EOF.
  EXPECT_EQ(reader.read(asBytes(in)).error, "EOF");
}

TEST(Connection, PeerClosingInsideAFieldIsUnexpectedEof) {
  Peer peer(true);
  auto c = openTo(peer);
  ASSERT_NE(c, nullptr);
  peer.accept();
  // Two bytes of a four-byte integer, then the close: an end inside a field is reported as
  // unexpected EOF, not as EOF.
  peer.send("\x01\x02");
  peer.closeAccepted();
  protocol::BufferedReader reader(*c);
  std::int32_t code = 0;
  EXPECT_EQ(protocol::readInt32Le(reader, code).error, "unexpected EOF");
}

TEST(Connection, CloseFromAnotherThreadWakesABlockedRead) {
  Peer peer(true);
  auto c = openTo(peer);
  ASSERT_NE(c, nullptr);
  peer.accept();
  // Counted while the connection's socket is open; the final check expects exactly one fewer once
  // close has released it.
  const std::size_t descriptors = openDescriptors();
  std::atomic<pid_t> readerTid{0};
  protocol::IoResult result;
  std::thread reader([&] {
    // gettid gives the kernel thread id that names this thread's entry under /proc/self/task.
    readerTid = static_cast<pid_t>(::syscall(SYS_gettid));
    std::string buffer(16, '\0');
    result = c->read(asBytes(buffer));
  });
  while (readerTid.load() == 0) std::this_thread::yield();
  awaitBlocked(readerTid.load());
  // The read is blocked in the kernel by now, or the wait ran out; close has to make that read
  // return with a failure.
  c->close();
  reader.join();
  EXPECT_FALSE(result.ok());
  std::string buffer(4, '\0');
  EXPECT_FALSE(c->read(asBytes(buffer)).ok()) << "reads after close fail too";
  c->close();  // a second close does nothing
  EXPECT_EQ(openDescriptors(), descriptors - 1)
      << "the descriptor is released once the read is out";
}

TEST(Connection, WritingAfterThePeerClosedFailsWithoutKillingTheProcess) {
  Peer peer(true);
  auto c = openTo(peer);
  ASSERT_NE(c, nullptr);
  peer.accept();
  // The peer's socket is closed before any write, so the client's sends soon meet a reset.
  peer.closeAccepted();
  // The first sends may still be taken; once the peer's reset is back, send fails (EPIPE),
  // which without care raises SIGPIPE and ends the process.
  std::string chunk(1024, 'x');
  protocol::IoResult r;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (r.ok() && std::chrono::steady_clock::now() < deadline) r = c->write(asBytes(chunk));
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(r.error.empty());
}

}  // namespace
