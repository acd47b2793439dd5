// Text measuring and drawing shared by the widgets. UI thread; needs the current ImGui context.
#pragma once

#include <imgui.h>

#include <string_view>

#include "toolkit/widget.h"

namespace toolkit {

// The font loadFonts added, or null before any font is loaded.
ImFont* uiFont();

// Size of text at `pixelSize`; an empty text is one line high and zero wide. Lines break only at
// line feeds.
Vec2 measureText(std::string_view text, float pixelSize);

// Draws text with its top-left corner at pos, clipped to the draw list's current clip rect.
void drawText(ImDrawList& drawList, Vec2 pos, float pixelSize, ImU32 color, std::string_view text);

inline ImVec2 toImVec2(Vec2 v) {
  return {v.x, v.y};
}

}  // namespace toolkit
