/*
 * Measures and draws single-line UI text with the first font in ImGui's atlas, scaling each
 * advance from the baked size to the requested pixel size. Measuring and drawing both go through
 * bakedFont, which yields null when no font is loaded or the size is not positive; measureText
 * then reports zero width at the asked height, and drawText draws nothing. Missing glyphs reach
 * ctx.glyphRequests either from a scan that rasterizes nothing or as drawText loads each glyph.
 */
#include "toolkit/widgets/paint.h"

#include <string>
#include <unordered_set>

#include "toolkit/fonts.h"
#include "toolkit/line_text.h"

namespace toolkit {
namespace {

bool inAtlasRange(char32_t c) {
  return c <= IM_UNICODE_CODEPOINT_MAX;
}

// Advance at the baked size, as ImGui's own text drawing takes it: a character without a glyph
// advances by the replacement glyph.
float glyphAdvance(ImFontBaked& baked, char32_t c) {
  return inAtlasRange(c) ? baked.GetCharAdvance(static_cast<ImWchar>(c)) : baked.FallbackAdvanceX;
}

// Measuring and drawing both cut the text at kLineBytesLimit bytes, so they agree on which part
// counts.
std::string_view looked(std::string_view text) {
  return text.substr(0, kLineBytesLimit);
}

}  // namespace

ImFont* uiFont() {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  return atlas == nullptr || atlas->Fonts.empty() ? nullptr : atlas->Fonts[0];
}

ImFontBaked* bakedFont(float pixelSize) {
  ImFont* font = uiFont();
  if (font == nullptr || !font->IsLoaded() || !(pixelSize > 0)) return nullptr;
  return font->GetFontBaked(pixelSize);
}

Vec2 measureText(std::string_view text, float pixelSize) {
  ImFontBaked* baked = bakedFont(pixelSize);
  if (baked == nullptr) return {0, pixelSize};
  // When the baked size differs from pixelSize, say 16 against 24, every advance is multiplied by
  // 1.5.
  const float scale = pixelSize / baked->Size;
  const float width =
      lineWidth(looked(text), [&](char32_t c) { return glyphAdvance(*baked, c) * scale; });
  return {width, pixelSize};
}

void reportMissingGlyphs(const Context& ctx, std::string_view text) {
  ImFont* font = uiFont();
  if (font == nullptr || !font->IsLoaded() || ctx.glyphRequests == nullptr) return;
  // Each codepoint is checked against the font at most once.
  std::unordered_set<char32_t> asked;  // a long paste repeats its characters
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char ch = nextCharacter(text.substr(at));
    at += ch.length;
    const char32_t c = ch.codepoint;
    // Asks the font's sources, without rasterizing what is not drawn yet.
    if (inAtlasRange(c) && c >= 0x20 && asked.insert(c).second &&
        !font->IsGlyphInFont(static_cast<ImWchar>(c)))
      ctx.glyphRequests->missing(c);
  }
}

void drawText(const Context& ctx, ImDrawList& drawList, Vec2 pos, float pixelSize, ImU32 color,
              std::string_view text) {
  ImFontBaked* baked = bakedFont(pixelSize);
  if (baked == nullptr || text.empty()) return;
  const float scale = pixelSize / baked->Size;
  const auto advance = [&](char32_t c) {
    // Loads the glyph, as drawing it would.
    const bool drawable = inAtlasRange(c) && baked->FindGlyphNoFallback(static_cast<ImWchar>(c));
    if (!drawable && inAtlasRange(c) && ctx.glyphRequests != nullptr) ctx.glyphRequests->missing(c);
    return glyphAdvance(*baked, c) * scale;
  };
  // Only the bytes whose characters start left of the clip rect's right edge are kept.
  const VisiblePrefix prefix =
      visiblePrefix(looked(text), drawList.GetClipRectMax().x - pos.x, advance);
  std::string_view shown = text.substr(0, prefix.bytes);
  std::string converted;
  // Control characters or bytes that are not UTF-8 need a converted copy; it must outlive AddText,
  // since shown then points into it.
  if (!prefix.shownAsIs) {
    appendShown(shown, converted);
    shown = converted;
  }
  drawList.AddText(baked->ContainerFont, pixelSize, toImVec2(pos), color, shown.data(),
                   shown.data() + shown.size());
}

}  // namespace toolkit
