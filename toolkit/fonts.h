// Loading the theme's font into ImGui's font atlas. UI thread, outside NewFrame/Render.
#pragma once

#include "toolkit/theme.h"

struct ImFontAtlas;

namespace toolkit {

// Adds the theme's regular font at `pixelSize` (physical pixels: the standard text size times the
// content scale) with glyphs for Latin, Latin Extended, Greek, Cyrillic and general punctuation;
// any other character draws as the replacement glyph. The atlas borrows the font bytes, which the
// theme keeps alive. A theme without font bytes gets ImGui's built-in font. The caller builds the
// atlas (and, with a renderer, its texture) afterwards.
void loadFonts(ImFontAtlas& atlas, const Theme& theme, float pixelSize);

}  // namespace toolkit
