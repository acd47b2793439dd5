#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

#include "protocol/connection.h"

namespace protocol {

namespace {

std::string systemText(int error) {
  return std::system_category().message(error);
}

std::string resolveText(int status) {
  return status == EAI_SYSTEM ? systemText(errno) : std::string(gai_strerror(status));
}

}  // namespace

// The descriptor is released only once no read or write is still using it: another thread
// could otherwise be handed the same number by the system and a late recv would read from it.
struct Connection::Impl {
  int fd = -1;
  std::atomic<bool> closed{false};
  std::atomic<int> users{0};  // reads, writes and closes in progress
  std::atomic<bool> released{false};

  bool enter() {
    ++users;
    if (!closed.load()) return true;
    leave();
    return false;
  }
  void leave() {
    if (--users == 0 && closed.load()) release();
  }
  void release() {
    if (!released.exchange(true)) ::close(fd);
  }

  // Holds the descriptor for one read, write or close.
  class Use {
   public:
    explicit Use(Impl& impl) : impl_(impl), entered_(impl.enter()) {}
    ~Use() {
      if (entered_) impl_.leave();
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    explicit operator bool() const { return entered_; }

   private:
    Impl& impl_;
    bool entered_;
  };
};

Connection::Connection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Connection::~Connection() {
  close();
}

std::unique_ptr<Connection> Connection::open(const std::string& host, std::uint16_t port,
                                             std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  const int status = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (status != 0) {
    error = resolveText(status);
    return nullptr;
  }
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);

  error = systemText(EADDRNOTAVAIL);  // stands if the name gave no address at all
  for (const addrinfo* a = addresses.get(); a != nullptr; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      error = systemText(errno);
      continue;
    }
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
      auto impl = std::make_unique<Impl>();
      impl->fd = fd;
      return std::unique_ptr<Connection>(new Connection(std::move(impl)));
    }
    error = systemText(errno);
    ::close(fd);
  }
  return nullptr;
}

IoResult Connection::read(std::span<std::byte> out) {
  if (out.empty()) return {};
  const Impl::Use use(*impl_);
  if (!use) return {0, systemText(EBADF)};
  for (;;) {
    const ssize_t n = ::recv(impl_->fd, out.data(), out.size(), 0);
    if (n > 0) return {static_cast<std::size_t>(n), {}};
    if (n == 0) return {0, kEof};
    if (errno != EINTR) return {0, systemText(errno)};
  }
}

IoResult Connection::write(std::span<const std::byte> in) {
  const Impl::Use use(*impl_);
  if (!use) return {0, systemText(EBADF)};
  std::size_t sent = 0;
  while (sent < in.size()) {
    // MSG_NOSIGNAL: a peer that has gone away gives EPIPE here instead of killing the process.
    const ssize_t n = ::send(impl_->fd, in.data() + sent, in.size() - sent, MSG_NOSIGNAL);
    if (n >= 0) {
      sent += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      return {sent, systemText(errno)};
    }
  }
  return {sent, {}};
}

void Connection::close() {
  // Counted as a use itself, so the descriptor cannot go away under its own shutdown.
  const Impl::Use use(*impl_);
  if (!use) return;  // closed already
  // shutdown wakes a recv blocked on another thread; close alone would not. The descriptor
  // itself goes when the last use, this one included, ends.
  if (!impl_->closed.exchange(true)) ::shutdown(impl_->fd, SHUT_RDWR);
}

}  // namespace protocol
