// A TCP client connection. One implementation file per platform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "protocol/io.h"

namespace protocol {

inline constexpr std::uint16_t kServerPort = 50412;

class Connection final : public ByteSource, public ByteSink {
 public:
  // Tries every address that `host` resolves to, in order. On failure returns null and sets
  // `error` to the platform's text for the last failure.
  static std::unique_ptr<Connection> open(const std::string& host, std::uint16_t port,
                                          std::string& error);
  ~Connection() override;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Blocks for at least one byte; "EOF" when the peer has closed. Safe on one thread while
  // write() runs on another.
  IoResult read(std::span<std::byte> out) override;
  // Sends all bytes, or fails with the platform's text.
  IoResult write(std::span<const std::byte> in) override;
  // Shuts the socket down, then closes it: a read blocked on another thread then fails.
  // Idempotent.
  void close();

 private:
  struct Impl;
  explicit Connection(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace protocol
