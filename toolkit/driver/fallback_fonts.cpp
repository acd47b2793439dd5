/*
 * Merges the next untried installed face that has a character into the glyph cache.
 */
#include "toolkit/driver/fallback_fonts.h"

namespace toolkit::driver {

bool FallbackFonts::mergeFor(char32_t c, GlyphCache& cache) {
  const std::optional<FontFile> face = systemFonts_.find(c, tried_);
  if (!face) return false;
  // Recorded before reading, so an unreadable file is not tried again.
  tried_.push_back(*face);
  const std::optional<std::vector<std::byte>> file = readFontFile(face->path);
  if (!file) return false;
  return cache.addFallback({*file, face->index, face->color, face->outlines}) ==
         GlyphCache::Merge::Added;
}

}  // namespace toolkit::driver
