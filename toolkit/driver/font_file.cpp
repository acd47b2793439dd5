/*
 * Reads a font file whole into memory.
 */
#include <fstream>
#include <limits>

#include "toolkit/driver/system_fonts.h"

namespace toolkit::driver {

std::optional<std::vector<std::byte>> readFontFile(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  // Missing, empty and over-int-sized files are refused before any buffer is allocated.
  if (error || size == 0 || size > static_cast<std::uintmax_t>(std::numeric_limits<int>::max()))
    return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::vector<std::byte> data(static_cast<std::size_t>(size));
  // A read that ends early gives nothing, never a partly zeroed buffer.
  if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size)))
    return std::nullopt;
  return data;
}

}  // namespace toolkit::driver
