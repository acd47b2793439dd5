// Loading fonts into ImGui's font atlas, and the characters drawing found missing from it.
// UI thread; loadFonts outside NewFrame/Render.
#pragma once

#include <imgui.h>

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "toolkit/theme.h"

namespace toolkit {

// A font merged into the theme's font for characters that the theme's font lacks.
class FallbackFont {
 public:
  // data: the whole font file; index: the face within a font collection.
  FallbackFont(std::vector<std::byte> data, int index) : data_(std::move(data)), index_(index) {}

  // Adds c to the characters taken from this font. c must be at most IM_UNICODE_CODEPOINT_MAX.
  void add(char32_t c);
  const std::vector<std::byte>& data() const { return data_; }
  int index() const { return index_; }
  // Inclusive pairs, zero-terminated, as the atlas takes them; valid until the next add. Null
  // before the first add.
  const ImWchar* ranges() const { return ranges_.empty() ? nullptr : ranges_.data(); }

 private:
  std::vector<std::byte> data_;
  int index_;
  std::vector<char32_t> chars_;  // sorted, no duplicates
  std::vector<ImWchar> ranges_;
};

// Adds the theme's regular font at `pixelSize` (physical pixels: the standard text size times the
// content scale) with glyphs for Latin, Latin Extended, Greek, Cyrillic and general punctuation,
// then each fallback font for its characters; any other character draws as the replacement glyph.
// The atlas borrows the font bytes, which the theme and the fallbacks keep alive until the atlas is
// cleared; fallbacks must not change until it is built. A theme without font bytes gets ImGui's
// built-in font. The caller builds the atlas (and, with a renderer, its texture) afterwards.
void loadFonts(ImFontAtlas& atlas, const Theme& theme, float pixelSize,
               const std::vector<FallbackFont>& fallbacks = {});

// Characters drawn without a glyph in the atlas. Drawing reports them; between frames the driver
// takes them and looks for fonts that have them. Each character is handed out once, so a
// character that no font has is not looked for again.
class GlyphRequests {
 public:
  // While drawing: no loaded font has c.
  void missing(char32_t c);
  // The characters reported for the first time since the last call, in order of report.
  std::vector<char32_t> take();

 private:
  std::unordered_set<char32_t> seen_;
  std::vector<char32_t> pending_;
};

}  // namespace toolkit
