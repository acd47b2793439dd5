// The Winsock connection against a listener in the same process, on 127.0.0.1.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include "protocol/connection.h"

#include <gtest/gtest.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using protocol::Connection;
using protocol::IoResult;

// A listening socket on an ephemeral loopback port; accepts one peer at a time.
class Listener {
 public:
  Listener() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int size = sizeof(address);
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(socket_, 1) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      ADD_FAILURE() << "listener: error " << WSAGetLastError();
    }
    port_ = ntohs(address.sin_port);
  }
  ~Listener() { closeListening(); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  std::uint16_t port() const { return port_; }
  SOCKET accept() { return ::accept(socket_, nullptr, nullptr); }
  void closeListening() {
    if (socket_ != INVALID_SOCKET) ::closesocket(socket_);
    socket_ = INVALID_SOCKET;
  }

 private:
  SOCKET socket_ = INVALID_SOCKET;
  std::uint16_t port_ = 0;
};

std::string text(const std::vector<std::byte>& bytes, std::size_t count) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), count);
}

// The system's own text for a Winsock error, without its line end.
std::string systemText(DWORD error) {
  char buffer[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                 buffer, sizeof(buffer), nullptr);
  std::string text = buffer;
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

class WinsockConnection : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  }

  // Opens a connection to the listener and accepts its far end.
  void connect() {
    std::string error;
    connection_ = Connection::open("127.0.0.1", listener_.port(), error);
    ASSERT_NE(connection_, nullptr) << error;
    peer_ = listener_.accept();
    ASSERT_NE(peer_, INVALID_SOCKET);
  }
  void TearDown() override {
    if (peer_ != INVALID_SOCKET) ::closesocket(peer_);
  }

  Listener listener_;
  std::unique_ptr<Connection> connection_;
  SOCKET peer_ = INVALID_SOCKET;
};

TEST_F(WinsockConnection, RefusedGivesTheSystemTextWithoutLineEnd) {
  const std::uint16_t port = listener_.port();
  listener_.closeListening();
  std::string error;
  EXPECT_EQ(Connection::open("127.0.0.1", port, error), nullptr);
  EXPECT_EQ(error, systemText(WSAECONNREFUSED));
  EXPECT_EQ(error.find_first_of("\r\n"), std::string::npos) << error;
}

TEST_F(WinsockConnection, UnresolvableNameGivesAText) {
  std::string error;
  EXPECT_EQ(Connection::open("name-that-does-not-resolve.invalid", 50412, error), nullptr);
  ASSERT_FALSE(error.empty());
  EXPECT_EQ(error.find_first_of("\r\n"), std::string::npos) << error;
}

TEST_F(WinsockConnection, BytesBothWaysThenEofWhenThePeerCloses) {
  connect();
  // Larger than any socket buffer, so write has to loop.
  std::vector<std::byte> out(4 << 20);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::byte>(i * 7);
  auto sending = std::async(std::launch::async, [&] { return connection_->write(out); });
  std::vector<char> received;
  std::vector<char> chunk(65536);
  while (received.size() < out.size()) {
    const int n = ::recv(peer_, chunk.data(), static_cast<int>(chunk.size()), 0);
    ASSERT_GT(n, 0);
    received.insert(received.end(), chunk.begin(), chunk.begin() + n);
  }
  const IoResult sent = sending.get();
  EXPECT_TRUE(sent.ok()) << sent.error;
  EXPECT_EQ(sent.count, out.size());
  EXPECT_EQ(std::memcmp(received.data(), out.data(), out.size()), 0);

  const std::string hello = "hello";
  ASSERT_EQ(::send(peer_, hello.data(), static_cast<int>(hello.size()), 0), 5);
  ::shutdown(peer_, SD_SEND);
  std::vector<std::byte> in(64);
  std::string got;
  IoResult r;
  while ((r = connection_->read(in)).ok()) got += text(in, r.count);
  EXPECT_EQ(got, hello);
  EXPECT_EQ(r.error, "EOF");
  EXPECT_EQ(r.count, 0u);
  EXPECT_EQ(connection_->read(in).error, "EOF") << "the end stays the end";
}

TEST_F(WinsockConnection, ReadOfNothingReturnsAtOnce) {
  connect();
  const IoResult r = connection_->read({});
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.count, 0u);
}

TEST_F(WinsockConnection, CloseFromAnotherThreadWakesABlockedRead) {
  connect();
  auto reading = std::async(std::launch::async, [&] {
    std::vector<std::byte> in(16);
    return connection_->read(in);
  });
  // Not a synchronisation: the read fails whether it was already blocked or starts after the
  // close. The pause only makes the blocked case, the one that matters, the likely one.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  connection_->close();
  if (reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ::closesocket(peer_);  // unblocks the reader so the test can end
    peer_ = INVALID_SOCKET;
    FAIL() << "close did not wake the blocked read";
  }
  const IoResult r = reading.get();
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.count, 0u);

  // The peer sees the end of the stream, not a reset.
  char byte = 0;
  EXPECT_EQ(::recv(peer_, &byte, 1, 0), 0);
}

TEST_F(WinsockConnection, AfterCloseReadAndWriteFailAndCloseAgainIsHarmless) {
  connect();
  connection_->close();
  connection_->close();
  std::vector<std::byte> buffer(4);
  const IoResult r = connection_->read(buffer);
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error, "EOF");
  EXPECT_FALSE(connection_->write(buffer).ok());
}

}  // namespace
