#include "toolkit/fonts.h"

#include <imgui.h>

#include <limits>

namespace toolkit {
namespace {

// Pairs of inclusive code point ranges, zero-terminated; ImGui keeps the pointer until the atlas
// is built, hence static storage.
constexpr ImWchar kGlyphRanges[] = {
    0x0020, 0x00FF,  // Basic Latin, Latin-1 Supplement
    0x0100, 0x024F,  // Latin Extended-A and -B
    0x0370, 0x03FF,  // Greek and Coptic
    0x0400, 0x052F,  // Cyrillic and its supplement
    0x2000, 0x206F,  // General Punctuation
    0xFFFD, 0xFFFD,  // the replacement character, which ImGui draws for missing glyphs
    0,
};

}  // namespace

void loadFonts(ImFontAtlas& atlas, const Theme& theme, float pixelSize) {
  const Resource font = theme.Font(TextStyle{});
  if (font.content.empty() || font.content.size() > std::numeric_limits<int>::max()) {
    ImFontConfig config;
    config.SizePixels = pixelSize;
    atlas.AddFontDefault(&config);
    return;
  }
  ImFontConfig config;
  config.FontDataOwnedByAtlas = false;  // the theme owns the bytes
  // ImGui's signature is not const-correct; with FontDataOwnedByAtlas false it only reads.
  void* data = const_cast<std::byte*>(font.content.data());
  atlas.AddFontFromMemoryTTF(data, static_cast<int>(font.content.size()), pixelSize, &config,
                             kGlyphRanges);
}

}  // namespace toolkit
