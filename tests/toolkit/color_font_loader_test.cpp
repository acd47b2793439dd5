// Colour glyphs from a bitmap-strike emoji font, merged into the theme's font as the driver merges
// a fallback: in colour, at the size asked for, and nothing at all from a damaged file.
#include "toolkit/driver/color_font_loader.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "toolkit/theme.h"

namespace toolkit::driver {
namespace {

constexpr ImWchar kCrab = 0x1F980;

std::vector<char> readWhole(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// An atlas holding the theme's font with `emoji` merged through the colour loader. The atlas
// copies the bytes it is given.
struct EmojiAtlas {
  std::unique_ptr<ImFontAtlas> atlas = std::make_unique<ImFontAtlas>();
  ImFont* font = nullptr;
  bool merged = false;

  explicit EmojiAtlas(const std::vector<char>& emoji) {
    const Resource theme = defaultTheme()->Font(TextStyle{});
    ImFontConfig base;
    base.FontDataOwnedByAtlas = false;
    font = atlas->AddFontFromMemoryTTF(const_cast<std::byte*>(theme.content.data()),
                                       static_cast<int>(theme.content.size()), 16, &base);
    ImFontConfig config;
    config.MergeMode = true;
    config.FontDataOwnedByAtlas = false;
    config.FontLoader = colorFontLoader();
    merged = atlas->AddFontFromMemoryTTF(const_cast<char*>(emoji.data()),
                                         static_cast<int>(emoji.size()), 16, &config) != nullptr;
  }
  ~EmojiAtlas() { atlas->Clear(); }
};

// Pixels of a glyph that are mostly opaque, and of those the ones whose channels differ: grey
// or white text has none. Black: transparent pixels beside a visible one that are black, which
// linear filtering would blend into the edge as a dark fringe.
struct Coverage {
  int opaque = 0, coloured = 0, black = 0;
};
Coverage coverageOf(const ImFontAtlas& atlas, const ImFontGlyph& glyph) {
  const ImTextureData& tex = *atlas.TexData;
  EXPECT_EQ(tex.Format, ImTextureFormat_RGBA32);
  Coverage c;
  const auto texel = [](float uv, int side) {
    return static_cast<int>(std::lround(uv * static_cast<float>(side)));
  };
  const int x0 = texel(glyph.U0, tex.Width), x1 = texel(glyph.U1, tex.Width);
  const int y0 = texel(glyph.V0, tex.Height), y1 = texel(glyph.V1, tex.Height);
  const auto pixel = [&](int x, int y) {
    return tex.Pixels + (x + y * tex.Width) * tex.BytesPerPixel;
  };
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char* p = pixel(x, y);
      if (p[3] == 0 && p[0] + p[1] + p[2] == 0) {
        bool besideVisible = false;
        for (int ny = std::max(y - 1, y0); ny < std::min(y + 2, y1); ++ny)
          for (int nx = std::max(x - 1, x0); nx < std::min(x + 2, x1); ++nx)
            besideVisible = besideVisible || pixel(nx, ny)[3] != 0;
        c.black += besideVisible;
      }
      if (p[3] < 200) continue;
      ++c.opaque;
      const auto [lo, hi] = std::minmax({p[0], p[1], p[2]});
      if (hi - lo > 60) ++c.coloured;
    }
  return c;
}

class ColorFontLoader : public ::testing::TestWithParam<float> {};

TEST_P(ColorFontLoader, DrawsTheCrabInColourAtTheSizeAsked) {
  const std::vector<char> emoji = readWhole(TARNWICKE_TEST_EMOJI_FONT);
  ASSERT_FALSE(emoji.empty()) << "missing " << TARNWICKE_TEST_EMOJI_FONT;
  EmojiAtlas a(emoji);
  ASSERT_TRUE(a.merged);
  const float size = GetParam();
  ImFontBaked* baked = a.font->GetFontBaked(size);
  const ImFontGlyph* crab = baked->FindGlyphNoFallback(kCrab);
  ASSERT_NE(crab, nullptr);
  EXPECT_TRUE(crab->Colored);
  ASSERT_TRUE(crab->Visible);
  // Noto's strike is 136x128 px on a 128 px line: scaled to the line height asked for.
  EXPECT_NEAR(crab->Y1 - crab->Y0, size, 1.0f);
  EXPECT_NEAR(crab->X1 - crab->X0, size * 136 / 128, 1.0f);
  EXPECT_NEAR(crab->AdvanceX, size * 136 / 128, 1.0f);
  // On the line: inside the font's ascent and descent, give or take a pixel or two.
  const float slack = 1 + size / 50;
  EXPECT_GE(crab->Y0, -slack);
  EXPECT_LE(crab->Y1, baked->Ascent - baked->Descent + slack);
  const Coverage c = coverageOf(*a.atlas, *crab);
  EXPECT_GT(c.opaque, (crab->X1 - crab->X0) * (crab->Y1 - crab->Y0) / 6);
  EXPECT_GT(c.coloured, c.opaque / 2);
  EXPECT_EQ(c.black, 0);
  // A character neither font has still gets the replacement glyph, not the crab.
  EXPECT_EQ(baked->FindGlyphNoFallback(0x1F9FF + 0x300), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ColorFontLoader, ::testing::Values(13.0f, 16.0f, 32.0f, 200.0f),
                         [](const ::testing::TestParamInfo<float>& size) {
                           return "Px" + std::to_string(static_cast<int>(size.param));
                         });

TEST(ColorFontLoaderDamaged, ATruncatedFileGivesNoGlyphAndNoCrash) {
  const std::vector<char> emoji = readWhole(TARNWICKE_TEST_EMOJI_FONT);
  ASSERT_GT(emoji.size(), 100'000u);
  // Cut in the header, in the table directory, after it, and through the bitmaps. (The atlas
  // itself refuses 100 bytes or fewer.)
  for (std::size_t length :
       {std::size_t{101}, std::size_t{300}, std::size_t{4096}, emoji.size() / 2}) {
    SCOPED_TRACE(length);
    EmojiAtlas a({emoji.begin(), emoji.begin() + static_cast<std::ptrdiff_t>(length)});
    ImFontBaked* baked = a.font->GetFontBaked(16);
    EXPECT_EQ(baked->FindGlyphNoFallback(kCrab), nullptr);
    // The theme's own glyphs still draw.
    EXPECT_NE(baked->FindGlyphNoFallback(U'A'), nullptr);
  }
}

}  // namespace
}  // namespace toolkit::driver
