#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <winsock2.h>
#include <ws2tcpip.h>
// winsock2.h first: windows.h alone would bring the old winsock.h.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <string>

#include "protocol/connection.h"

namespace protocol {

namespace {

// The system's text for a Windows or Winsock error code, as UTF-8, without the CR LF that
// FormatMessage ends it with.
std::string systemText(DWORD error) {
  wchar_t* wide = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&wide), 0, nullptr);
  std::string text;
  if (length > 0) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), nullptr, 0,
                                          nullptr, nullptr);
    text.resize(static_cast<std::size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), text.data(), bytes, nullptr,
                        nullptr);
  }
  LocalFree(wide);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (text.empty()) text = "error " + std::to_string(error);
  return text;
}

std::string lastSocketText() {
  return systemText(static_cast<DWORD>(WSAGetLastError()));
}

// Winsock is started once for the process and never cleaned up: the process ends with
// connections still open. Gives 0 or the startup's error code.
int startWinsock() {
  static const int status = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  return status;
}

}  // namespace

struct Connection::Impl {
  SOCKET socket = INVALID_SOCKET;
  std::atomic<bool> closed{false};
};

Connection::Connection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Connection::~Connection() {
  close();
}

std::unique_ptr<Connection> Connection::open(const std::string& host, std::uint16_t port,
                                             std::string& error) {
  if (const int status = startWinsock(); status != 0) {
    error = systemText(static_cast<DWORD>(status));
    return nullptr;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  const int status = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (status != 0) {
    error = systemText(static_cast<DWORD>(status));
    return nullptr;
  }
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);

  error = systemText(WSAEADDRNOTAVAIL);  // stands if the name gave no address at all
  for (const addrinfo* a = addresses.get(); a != nullptr; a = a->ai_next) {
    const SOCKET s = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (s == INVALID_SOCKET) {
      error = lastSocketText();
      continue;
    }
    if (::connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0) {
      auto impl = std::make_unique<Impl>();
      impl->socket = s;
      return std::unique_ptr<Connection>(new Connection(std::move(impl)));
    }
    error = lastSocketText();
    ::closesocket(s);
  }
  return nullptr;
}

IoResult Connection::read(std::span<std::byte> out) {
  if (out.empty()) return {};
  if (impl_->closed.load()) return {0, systemText(WSAENOTSOCK)};
  const int wanted = static_cast<int>(std::min<std::size_t>(out.size(), INT_MAX));
  const int n = ::recv(impl_->socket, reinterpret_cast<char*>(out.data()), wanted, 0);
  if (n > 0) return {static_cast<std::size_t>(n), {}};
  if (n == 0) return {0, kEof};
  return {0, lastSocketText()};
}

IoResult Connection::write(std::span<const std::byte> in) {
  if (impl_->closed.load()) return {0, systemText(WSAENOTSOCK)};
  std::size_t sent = 0;
  while (sent < in.size()) {
    const int chunk = static_cast<int>(std::min<std::size_t>(in.size() - sent, INT_MAX));
    const int n = ::send(impl_->socket, reinterpret_cast<const char*>(in.data() + sent), chunk, 0);
    if (n == SOCKET_ERROR) return {sent, lastSocketText()};
    sent += static_cast<std::size_t>(n);
  }
  return {sent, {}};
}

void Connection::close() {
  if (impl_->closed.exchange(true)) return;
  // closesocket cancels a recv blocked on another thread (shutdown alone need not wake it on
  // Windows); shutdown first so the peer sees an orderly end rather than a reset. A read that
  // starts after this fails on the flag; one racing past the flag fails on the closed handle,
  // which no other socket can take over since the process opens no second one.
  ::shutdown(impl_->socket, SD_BOTH);
  ::closesocket(impl_->socket);
}

}  // namespace protocol
