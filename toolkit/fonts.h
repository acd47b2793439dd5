// The toolkit's one font in Dear ImGui's dynamic atlas: the theme's font, with fonts merged into it
// on demand for the characters it lacks, and a glyph cache kept within its bounds. A glyph is
// rasterized the first time it is drawn, at the size it is drawn at, and the texture is updated in
// place. UI thread; between frames unless said otherwise.
#pragma once

#include <imgui.h>

#include <cstddef>
#include <span>
#include <unordered_set>
#include <vector>

#include "toolkit/theme.h"

namespace toolkit {

// The glyph texture's largest side, whatever the content scale.
inline constexpr int kMaxTextureSide = 4096;

// A face of a font file to merge, as the system's font list describes it.
struct FallbackFace {
  std::span<const std::byte> file;  // the whole file; copied by the atlas
  int index = 0;                    // the face within a collection
  bool color = false;               // colour glyphs (COLR, CBDT)
  bool outlines = true;             // outline glyphs (glyf, CFF); a colour bitmap font has none
};

class GlyphCache {
 public:
  // Fallback faces merged at most: ImGui numbers a font's sources in 4 bits, and the theme's font
  // is one of them.
  static constexpr int kMaxFallbackFaces = 15;
  // Bytes of fallback font files held at most (the atlas keeps each whole file for FreeType).
  // A face past either bound is refused, so its characters keep the replacement glyph; what is
  // merged stays until the fonts are loaded again.
  static constexpr std::size_t kMaxFallbackBytes = std::size_t{64} << 20;
  // Glyphs one font size may hold before the cache starts again: far below ImGui's limit of
  // 0xFFFF, with room for more than a screenful of new ones in the frame after the check.
  static constexpr int kMaxGlyphsPerSize = 0x8000;

  enum class Merge { Added, Refused, Failed };

  // The atlas must outlive the cache.
  explicit GlyphCache(ImFontAtlas& atlas) : atlas_(atlas) {}

  // Empties the atlas and adds the theme's regular font (ImGui's built-in one when the theme has
  // no font bytes, or they cannot be read). The texture stays within maxTextureSide (the
  // renderer's limit) and kMaxTextureSide. Fallback faces are forgotten.
  void load(const Theme& theme, int maxTextureSide = kMaxTextureSide);

  // Merges a face into the font as one more source, for characters that the font lacks; drawing
  // looks them up again. Refused past the bounds above and, until colour glyphs have a loader,
  // for colour faces without outlines; Failed when FreeType cannot open the face.
  Merge addFallback(const FallbackFace& face);

  // The texture could not be made at its size: halves the bound, and starts the cache again.
  void lowerTextureBound();

  // Call between frames (after rendering, before the next NewFrame). Starts the cache again, from
  // what the next frame draws, when its glyphs fill 3/8 of the largest texture or one size holds
  // kMaxGlyphsPerSize of them. ImGui itself has no such policy: once the largest texture is
  // full it fails new glyphs. At 3/8 the texture seldom needs its largest size (a texture of half
  // of it holds them, with room for a screenful of new glyphs), which bounds memory: RGBA, the
  // largest is 64 MiB here and as much again in the driver. True when the cache started again.
  bool trim();

  int maxTextureSide() const { return maxSide_; }
  int restarts() const { return restarts_; }
  int fallbackFaces() const { return fallbackFaces_; }
  std::size_t fallbackBytes() const { return fallbackBytes_; }

 private:
  void restart();

  ImFontAtlas& atlas_;
  int maxSide_ = kMaxTextureSide;
  int restarts_ = 0;
  int fallbackFaces_ = 0;
  std::size_t fallbackBytes_ = 0;
};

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
