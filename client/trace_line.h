// A trace line that carries a number, built in place: the reader prints one per message, and a
// line in a string of its own would cost an allocation each.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace client {

class TraceLine {
 public:
  // `before`, the number in decimal (a minus sign, no plus sign, no leading zeros), `after`.
  TraceLine(std::string_view before, std::int32_t number, std::string_view after) {
    const std::size_t b = std::min(before.size(), kMostText);
    std::memcpy(text_.data(), before.data(), b);
    char* at = std::to_chars(text_.data() + b, text_.data() + b + kMostDigits, number).ptr;
    const std::size_t a = std::min(after.size(), kMostText - b);
    std::memcpy(at, after.data(), a);
    size_ = static_cast<std::size_t>(at + a - text_.data());
  }

  operator std::string_view() const { return {text_.data(), size_}; }

  static constexpr std::size_t kMostText = 48;  // of `before` and `after` together

 private:
  static constexpr std::size_t kMostDigits = 11;  // "-2147483648"

  std::array<char, kMostText + kMostDigits> text_{};
  std::size_t size_ = 0;
};

}  // namespace client
