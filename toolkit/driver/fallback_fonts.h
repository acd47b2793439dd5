// Installed fonts merged into the glyph cache for the characters that its fonts lack. UI thread,
// between frames: a lookup may read the disk.
#pragma once

#include <vector>

#include "toolkit/driver/system_fonts.h"
#include "toolkit/fonts.h"

namespace toolkit::driver {

class FallbackFonts {
 public:
  // Merges the first installed face with c that was not tried before into the cache, reading its
  // file. True when one was added. A face is tried once, whether it was added, refused or failed,
  // so a character that a broken face claims goes to the next face that has it.
  bool mergeFor(char32_t c, GlyphCache& cache);
  // The cache was loaded anew: every face may be tried again.
  void reset() { tried_.clear(); }

 private:
  SystemFonts systemFonts_;
  std::vector<FontFile> tried_;
};

}  // namespace toolkit::driver
