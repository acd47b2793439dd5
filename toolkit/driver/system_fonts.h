// The fonts installed on the system, searched for a character that the loaded fonts lack. One
// implementation file per platform: fontconfig's list (system_fonts_fontconfig.cpp), the Windows
// fonts folder (system_fonts_win32.cpp); CMake picks one. UI thread, between frames: a search
// touches the disk. Nothing is read before the first search, so start-up does not wait for it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace toolkit::driver {

struct FontFile {
  std::filesystem::path path;
  int index = 0;         // the face within a font collection (.ttc)
  bool color = false;    // has colour glyphs (COLR, CBDT)
  bool outlines = true;  // has outline glyphs (glyf, CFF); a colour bitmap font has none

  bool operator==(const FontFile&) const = default;
};

class SystemFonts {
 public:
  SystemFonts();
  ~SystemFonts();
  SystemFonts(const SystemFonts&) = delete;
  SystemFonts& operator=(const SystemFonts&) = delete;

  // The first installed TrueType or OpenType face with a glyph for c that is not one of
  // `excluded`, or none.
  std::optional<FontFile> find(char32_t c, std::span<const FontFile> excluded = {});

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The whole file, or nothing when it cannot be read or is larger than a font atlas takes.
std::optional<std::vector<std::byte>> readFontFile(const std::filesystem::path& path);

}  // namespace toolkit::driver
