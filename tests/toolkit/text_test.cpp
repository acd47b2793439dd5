// Labels and canvas texts: fonts, colours, missing glyphs and odd bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless.h"
#include "toolkit/color.h"
#include "toolkit/fonts.h"
#include "toolkit/widgets.h"
#include "toolkit/widgets/paint.h"

namespace toolkit {
namespace {

using testing::Headless;

TEST(Font, HasEveryCharacterOfTheThemesFontAndNoOther) {
  Headless ui;
  ImFont* font = uiFont();
  ASSERT_NE(font, nullptr);
  ImFontBaked* baked = font->GetFontBaked(16);
  for (ImWchar c : {ImWchar{'A'}, ImWchar{0xE9}, ImWchar{0x0151}, ImWchar{0x03A9}, ImWchar{0x0416},
                    ImWchar{0x2014}, ImWchar{0x2026}, ImWchar{0x2192}}) {
    EXPECT_NE(baked->FindGlyphNoFallback(c), nullptr) << std::hex << c;
  }
  EXPECT_EQ(baked->FindGlyphNoFallback(0x6F22), nullptr);
  EXPECT_EQ(font->FallbackChar, 0xFFFD);
}

TEST(Font, TextSizeFollowsTheScale) {
  Headless one({640, 480}, 1), two;
  const Vec2 a = measureText("Update", 16), b = measureText("Update", 32);
  EXPECT_FLOAT_EQ(a.y, 16);
  EXPECT_FLOAT_EQ(b.y, 32);
  // Each size is rasterized on its own, its advances hinted to whole pixels: within a pixel a
  // character of twice the size.
  EXPECT_NEAR(b.x, 2 * a.x, 6);
  EXPECT_FLOAT_EQ(measureText("", 16).x, 0);
  EXPECT_FLOAT_EQ(measureText("", 16).y, 16);
}

TEST(CanvasText, ColourChangesShowAtTheNextFrameWithoutRefresh) {
  Headless ui;
  auto text = std::make_shared<CanvasText>("kel: hello", Rgba::white(), 16);
  Padded root(text);
  ui.frame(root);
  const ImU32 white = IM_COL32(255, 255, 255, 255), grey = IM_COL32(150, 150, 150, 255);
  EXPECT_TRUE(Headless::drewColor(white));
  EXPECT_FALSE(Headless::drewColor(grey));
  text->setColor(Rgba::grey8(150));
  ui.frame(root);
  EXPECT_TRUE(Headless::drewColor(grey));
  EXPECT_FALSE(Headless::drewColor(white));
}

TEST(CanvasText, SizeIsTextSizeTimesScale) {
  Headless ui({640, 480}, 1.5f);
  CanvasText text("abc", Rgba::white(), 16);
  EXPECT_FLOAT_EQ(text.minSize(ui.ctx()).y, 24);
}

TEST(Text, OddBytesAndMissingGlyphsDrawWithoutHarm) {
  Headless ui;
  const std::string samples[] = {
      "漢字 and 😀",  // glyphs the font lacks
      "\xE0\x80",    // truncated multi-byte sequence at the end
      "\xFF\xFE bad lead bytes",
      std::string("nul\0inside", 10),
      "line\nfeed\ttab\r",
      std::string(5000, 'w'),  // far longer than the window
  };
  for (const std::string& s : samples) {
    auto canvas = std::make_shared<CanvasText>(s, Rgba::white(), 16);
    auto label = std::make_shared<Label>(s, Alignment::Center);
    VBox root({canvas, label});
    ui.frames(root, 2);
    EXPECT_GT(canvas->minSize(ui.ctx()).y, 0);
  }
}

// Vertices of the last rendered frame in the text colour white, over all draw lists.
std::vector<ImDrawVert> whiteVertices() {
  std::vector<ImDrawVert> all;
  const ImDrawData* data = ImGui::GetDrawData();
  for (int l = 0; l < data->CmdListsCount; ++l)
    for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer)
      if (v.col == IM_COL32_WHITE) all.push_back(v);
  return all;
}

TEST(CanvasText, ControlCharactersAreVisibleSymbolsOnTheOneLine) {
  Headless ui;
  auto text = std::make_shared<CanvasText>("ab", Rgba::white(), 16);
  Padded root(text);
  ui.frame(root);
  const std::size_t plain = whiteVertices().size();
  text->setText(std::string("a\nb\t\x01\x7f\0", 7));
  ui.frame(root);
  const std::vector<ImDrawVert> vertices = whiteVertices();
  // One glyph quad per control character: its picture, or the replacement glyph where no font
  // has the picture.
  EXPECT_EQ(vertices.size(), plain + 5 * 4);
  const Rect r = text->rect();
  for (const ImDrawVert& v : vertices) {
    EXPECT_GE(v.pos.y, r.y);
    EXPECT_LE(v.pos.y, r.y + 16);
  }
  EXPECT_EQ(text->text().size(), 7u);  // the text itself is unchanged
}

TEST(CanvasText, AHugeTextHandsImGuiOnlyWhatCanBeSeen) {
  Headless ui({640, 480});
  auto text = std::make_shared<CanvasText>("kel: hi", Rgba::white(), 16);
  Padded root(text);
  ui.frame(root);
  text->setText(std::string(4 << 20, 'w'));
  ui.frames(root, 2);
  // ImGui sets aside vertices for every byte it is handed: only the visible ones reach it.
  const ImDrawData* data = ImGui::GetDrawData();
  for (int l = 0; l < data->CmdListsCount; ++l) {
    EXPECT_LT(data->CmdLists[l]->VtxBuffer.Capacity, 4096);
    EXPECT_LT(data->CmdLists[l]->IdxBuffer.Capacity, 8192);
  }
  EXPECT_LT(whiteVertices().size(), 4u * 640 / 8);
}

TEST(GlyphRequests, VisibleCharactersWithoutAGlyphAreReportedOnce) {
  Headless ui({320, 100});
  auto text = std::make_shared<CanvasText>(
      "\xE6\xBC\xA2 ok \xEF\xB7\x90" + std::string(500, 'w') + "\xE5\xAD\x97", Rgba::white(), 16);
  Padded root(text);
  ui.frames(root, 2);
  // U+5B57 lies past the right edge: not drawn, not asked for.
  EXPECT_EQ(ui.glyphRequests().take(), (std::vector<char32_t>{0x6F22, 0xFDD0}));
  ui.frame(root);
  EXPECT_TRUE(ui.glyphRequests().take().empty());
}

TEST(Label, DrawsInTheThemeForegroundAligned) {
  Headless ui({400, 100});
  auto leading = std::make_shared<Label>("x");
  auto trailing = std::make_shared<Label>("x", Alignment::Trailing);
  VBox root({leading, trailing});
  ui.frame(root);
  EXPECT_TRUE(Headless::drewColor(toImU32(ui.ctx().color(ColorName::Foreground))));
  // The trailing label's glyph sits at the right edge: find its rightmost vertex.
  float maxX = 0;
  const ImDrawData* data = ImGui::GetDrawData();
  for (int l = 0; l < data->CmdListsCount; ++l)
    for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer)
      if (v.pos.y >= trailing->rect().y) maxX = std::max(maxX, v.pos.x);
  EXPECT_GT(maxX, 390);
  EXPECT_LE(maxX, 400);
}

}  // namespace
}  // namespace toolkit
