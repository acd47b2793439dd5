#include "toolkit/widgets/paint.h"

#include <string>

#include "toolkit/fonts.h"
#include "toolkit/line_text.h"

namespace toolkit {
namespace {

bool inAtlasRange(char32_t c) {
  return c <= IM_UNICODE_CODEPOINT_MAX;
}

// Unscaled advance, as ImGui's own text drawing takes it: a character without a glyph advances
// by the replacement glyph.
float glyphAdvance(const ImFont& font, char32_t c) {
  return inAtlasRange(c) ? font.GetCharAdvance(static_cast<ImWchar>(c)) : font.FallbackAdvanceX;
}

std::string_view looked(std::string_view text) {
  return text.substr(0, kLineBytesLimit);
}

}  // namespace

ImFont* uiFont() {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  return atlas == nullptr || atlas->Fonts.empty() ? nullptr : atlas->Fonts[0];
}

Vec2 measureText(std::string_view text, float pixelSize) {
  const ImFont* font = uiFont();
  if (font == nullptr || !font->IsLoaded()) return {0, pixelSize};
  const float scale = pixelSize / font->FontSize;
  const float width =
      lineWidth(looked(text), [&](char32_t c) { return glyphAdvance(*font, c) * scale; });
  return {width, pixelSize};
}

void drawText(const Context& ctx, ImDrawList& drawList, Vec2 pos, float pixelSize, ImU32 color,
              std::string_view text) {
  ImFont* font = uiFont();
  if (font == nullptr || !font->IsLoaded() || text.empty()) return;
  const float scale = pixelSize / font->FontSize;
  const auto advance = [&](char32_t c) {
    const bool drawable = inAtlasRange(c) && font->FindGlyphNoFallback(static_cast<ImWchar>(c));
    if (!drawable && inAtlasRange(c) && ctx.glyphRequests != nullptr) ctx.glyphRequests->missing(c);
    return glyphAdvance(*font, c) * scale;
  };
  const VisiblePrefix prefix =
      visiblePrefix(looked(text), drawList.GetClipRectMax().x - pos.x, advance);
  std::string_view shown = text.substr(0, prefix.bytes);
  std::string converted;
  if (!prefix.shownAsIs) {
    appendShown(shown, converted, advance);
    shown = converted;
  }
  drawList.AddText(font, pixelSize, toImVec2(pos), color, shown.data(),
                   shown.data() + shown.size());
}

}  // namespace toolkit
