#include "toolkit/fonts.h"

#include <algorithm>
#include <limits>
#include <utility>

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

bool fitsInt(std::size_t size) {
  return size > 0 && size <= static_cast<std::size_t>(std::numeric_limits<int>::max());
}

// ImGui's signature is not const-correct; with FontDataOwnedByAtlas false it only reads.
void* borrowed(const std::byte* data) {
  return const_cast<std::byte*>(data);
}

}  // namespace

void FallbackFont::add(char32_t c) {
  const auto at = std::lower_bound(chars_.begin(), chars_.end(), c);
  if (at != chars_.end() && *at == c) return;
  chars_.insert(at, c);
  ranges_.clear();
  for (std::size_t i = 0; i < chars_.size();) {
    std::size_t j = i;
    while (j + 1 < chars_.size() && chars_[j + 1] == chars_[j] + 1) ++j;
    ranges_.push_back(static_cast<ImWchar>(chars_[i]));
    ranges_.push_back(static_cast<ImWchar>(chars_[j]));
    i = j + 1;
  }
  ranges_.push_back(0);
}

void loadFonts(ImFontAtlas& atlas, const Theme& theme, float pixelSize,
               const std::vector<FallbackFont>& fallbacks) {
  const Resource font = theme.Font(TextStyle{});
  ImFontConfig config;
  config.SizePixels = pixelSize;
  if (!fitsInt(font.content.size())) {
    atlas.AddFontDefault(&config);
  } else {
    config.FontDataOwnedByAtlas = false;  // the theme owns the bytes
    atlas.AddFontFromMemoryTTF(borrowed(font.content.data()), static_cast<int>(font.content.size()),
                               pixelSize, &config, kGlyphRanges);
  }
  for (const FallbackFont& fallback : fallbacks) {
    if (fallback.ranges() == nullptr || !fitsInt(fallback.data().size())) continue;
    ImFontConfig merged;
    merged.MergeMode = true;
    merged.FontDataOwnedByAtlas = false;  // the fallback owns the bytes
    merged.FontNo = fallback.index();
    atlas.AddFontFromMemoryTTF(borrowed(fallback.data().data()),
                               static_cast<int>(fallback.data().size()), pixelSize, &merged,
                               fallback.ranges());
  }
}

void GlyphRequests::missing(char32_t c) {
  if (seen_.insert(c).second) pending_.push_back(c);
}

std::vector<char32_t> GlyphRequests::take() {
  return std::exchange(pending_, {});
}

}  // namespace toolkit
