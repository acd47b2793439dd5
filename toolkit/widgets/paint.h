// Text measuring and drawing shared by the widgets. UI thread; needs the current ImGui context.
//
// Text is always one line: control characters are drawn as their pictures and bytes that are not
// UTF-8 as the replacement character (see line_text.h); the text itself is left as it is.
#pragma once

#include <imgui.h>

#include <string_view>

#include "toolkit/widget.h"

namespace toolkit {

// The font GlyphCache::load added, or null before any font is loaded.
ImFont* uiFont();

// Size of text drawn at `pixelSize`: one line high; zero wide when empty. Looks at the first
// kLineBytesLimit bytes only.
Vec2 measureText(std::string_view text, float pixelSize);

// Reports the characters of `text` that no source of the font has to ctx.glyphRequests, for text
// that ImGui draws itself (an entry's). Rasterizes nothing.
void reportMissingGlyphs(const Context& ctx, std::string_view text);

// Draws text with its top-left corner at pos, clipped to the draw list's current clip rect.
// ImGui gets only the characters that start left of that rect's right edge, so the cost follows
// what can be seen, not the text's length. Characters without a glyph go to ctx.glyphRequests.
void drawText(const Context& ctx, ImDrawList& drawList, Vec2 pos, float pixelSize, ImU32 color,
              std::string_view text);

inline ImVec2 toImVec2(Vec2 v) {
  return {v.x, v.y};
}

}  // namespace toolkit
