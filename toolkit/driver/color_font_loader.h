// Colour fonts for ImGui's font atlas: a font loader for the faces that the stock FreeType loader
// draws empty or monochrome, the bitmap-strike ones (CBDT, as Noto Color Emoji) and the layered
// ones (COLR, as Segoe UI Emoji). Set as ImFontConfig::FontLoader of such a source only; outline
// fonts keep the atlas's own loader.
#pragma once

struct ImFontLoader;

namespace toolkit::driver {

// Glyphs come out in colour (ImFontGlyph::Colored), as straight-alpha RGBA scaled to the font's
// size: a bitmap strike is the one nearest that size, box-filtered down (or up) to it. A face or
// glyph that FreeType cannot load gives no glyph, so the replacement glyph is drawn instead. Each
// source holds its own FreeType library, so the loader keeps no state of its own; UI thread, as
// the atlas.
const ImFontLoader* colorFontLoader();

}  // namespace toolkit::driver
