#include "toolkit/widgets/paint.h"

#include <cfloat>

namespace toolkit {

ImFont* uiFont() {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  return atlas == nullptr || atlas->Fonts.empty() ? nullptr : atlas->Fonts[0];
}

Vec2 measureText(std::string_view text, float pixelSize) {
  ImFont* font = uiFont();
  if (font == nullptr || !font->IsLoaded()) return {0, pixelSize};
  const ImVec2 size =
      font->CalcTextSizeA(pixelSize, FLT_MAX, 0, text.data(), text.data() + text.size());
  return {size.x, size.y};
}

void drawText(ImDrawList& drawList, Vec2 pos, float pixelSize, ImU32 color, std::string_view text) {
  ImFont* font = uiFont();
  if (font == nullptr || text.empty()) return;
  drawList.AddText(font, pixelSize, toImVec2(pos), color, text.data(), text.data() + text.size());
}

}  // namespace toolkit
