#include "toolkit/fonts.h"

#include <imgui_internal.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace toolkit {
namespace {

bool fitsInt(std::size_t size) {
  return size > 0 && size <= static_cast<std::size_t>(std::numeric_limits<int>::max());
}

// The atlas copies the bytes (FontDataOwnedByAtlas false); ImGui's signature is not const-correct.
void borrow(ImFontConfig& config, std::span<const std::byte> bytes) {
  config.FontData = const_cast<std::byte*>(bytes.data());
  config.FontDataSize = static_cast<int>(bytes.size());
  config.FontDataOwnedByAtlas = false;
  config.Flags |= ImFontFlags_NoLoadError;  // a font that cannot be read is skipped, not fatal
}

int powerOfTwoAtMost(int side) {
  int power = 1;
  while (power <= side / 2) power *= 2;
  return power;
}

ImFont* mainFont(ImFontAtlas& atlas) {
  return atlas.Fonts.empty() ? nullptr : atlas.Fonts[0];
}

}  // namespace

void GlyphCache::load(const Theme& theme, int maxTextureSide) {
  atlas_.Clear();
  maxSide_ = powerOfTwoAtMost(std::clamp(maxTextureSide, 256, kMaxTextureSide));
  atlas_.TexMaxWidth = atlas_.TexMaxHeight = maxSide_;
  fallbackFaces_ = 0;
  fallbackBytes_ = 0;

  ImFontConfig config;
  // The size merged faces are scaled against; drawing picks its own sizes.
  config.SizePixels = theme.Size(SizeName::Text);
  const Resource font = theme.Font(TextStyle{});
  if (fitsInt(font.content.size())) {
    borrow(config, font.content);
    if (atlas_.AddFont(&config) != nullptr) return;
  }
  atlas_.AddFontDefault();
}

GlyphCache::Merge GlyphCache::addFallback(const FallbackFace& face) {
  ImFont* font = mainFont(atlas_);
  if (font == nullptr || !fitsInt(face.file.size())) return Merge::Failed;
  // FreeType's stock loader draws nothing from a colour bitmap font: it cannot size one.
  if (face.color && !face.outlines) return Merge::Refused;
  if (fallbackFaces_ >= kMaxFallbackFaces || face.file.size() > kMaxFallbackBytes - fallbackBytes_)
    return Merge::Refused;

  // A size made before the merge has no room for the new source's data (ImGui would read past it
  // when discarding the size later), and has marked the characters it lacked as missing: drop
  // every size first, so each is made again, with the new source, when next drawn.
  ImFontAtlasFontDiscardBakes(&atlas_, font, 0);
  ImFontConfig config;
  borrow(config, face.file);
  config.MergeMode = true;
  config.FontNo = static_cast<ImU32>(face.index);
  if (atlas_.AddFont(&config) == nullptr) return Merge::Failed;
  ++fallbackFaces_;
  fallbackBytes_ += face.file.size();
  return Merge::Added;
}

void GlyphCache::lowerTextureBound() {
  maxSide_ = std::max(256, maxSide_ / 2);
  atlas_.TexMaxWidth = atlas_.TexMaxHeight = maxSide_;
  restart();
}

bool GlyphCache::trim() {
  const ImFontAtlasBuilder* builder = atlas_.Builder;
  if (builder == nullptr) return false;
  const long long held =
      static_cast<long long>(builder->RectsPackedSurface) - builder->RectsDiscardedSurface;
  bool full = 8 * held > 3 * static_cast<long long>(maxSide_) * maxSide_;
  for (int i = 0; i < builder->BakedPool.Size && !full; ++i) {
    const ImFontBaked& baked = builder->BakedPool[i];
    full = !baked.WantDestroy && baked.Glyphs.Size >= kMaxGlyphsPerSize;
  }
  if (full) restart();
  return full;
}

void GlyphCache::restart() {
  if (atlas_.Builder == nullptr) return;
  ++restarts_;
  // Every size goes; the next frame rasterizes what it draws. Compacting then packs what is left
  // (ImGui's own white pixel and line data) into a texture of the size it needs.
  ImFontAtlasBuildDiscardBakes(&atlas_, 0);
  ImFontAtlasTextureCompact(&atlas_);
}

void GlyphRequests::missing(char32_t c) {
  if (seen_.insert(c).second) pending_.push_back(c);
}

std::vector<char32_t> GlyphRequests::take() {
  return std::exchange(pending_, {});
}

}  // namespace toolkit
