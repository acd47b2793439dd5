// The glyph cache with the installed fonts: faces merged for missing characters, faces that cannot
// be used, and its bounds under a stream of characters never drawn before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "headless.h"
#include "toolkit/driver/fallback_fonts.h"
#include "toolkit/driver/system_fonts.h"
#include "toolkit/line_text.h"
#include "toolkit/widgets.h"
#include "toolkit/widgets/paint.h"

namespace toolkit {
namespace {

using testing::Headless;
using Bytes = std::vector<std::byte>;

constexpr char32_t kHan = 0x6F22;  // 漢, which the theme's font lacks

Bytes fileOf(char32_t c) {
  const auto face = driver::SystemFonts().find(c);
  if (!face) return {};
  return driver::readFontFile(face->path).value_or(Bytes{});
}

bool has(char32_t c) {
  return uiFont()->GetFontBaked(16)->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr;
}

TEST(GlyphCache, AMergedFaceGivesTheCharactersTheFontLacks) {
  Headless ui;
  const Bytes file = fileOf(kHan);
  ASSERT_FALSE(file.empty()) << "no installed font has U+6F22 (fonts-wqy-microhei)";
  ASSERT_FALSE(has(kHan));  // asked for before the merge: remembered as missing
  EXPECT_EQ(ui.glyphCache().addFallback({file}), GlyphCache::Merge::Added);
  EXPECT_TRUE(has(kHan));
  EXPECT_TRUE(has('A'));
  EXPECT_EQ(ui.glyphCache().fallbackFaces(), 1);
  EXPECT_EQ(ui.glyphCache().fallbackBytes(), file.size());
}

// Faces that cannot be merged leave the font as it was, and the character with the replacement
// glyph, however it is drawn.
struct UnusableCase {
  const char* name;
  Bytes (*file)(const Bytes& whole);
  bool color, outlines;
  GlyphCache::Merge result;
};

const UnusableCase kUnusable[] = {
    {"ColourWithoutOutlines", [](const Bytes& whole) { return whole; }, true, false,
     GlyphCache::Merge::Refused},
    {"Empty", [](const Bytes&) { return Bytes{}; }, false, true, GlyphCache::Merge::Failed},
    {"Garbage", [](const Bytes&) { return Bytes(4096, std::byte{0x5A}); }, false, true,
     GlyphCache::Merge::Failed},
    {"HeaderOnly", [](const Bytes& whole) { return Bytes(whole.begin(), whole.begin() + 12); },
     false, true, GlyphCache::Merge::Failed},
};

void PrintTo(const UnusableCase& c, std::ostream* out) {
  *out << c.name;
}

class UnusableFaceTest : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableFaceTest, IsNotMergedAndTheCharacterKeepsTheReplacementGlyph) {
  Headless ui({400, 100});
  const Bytes whole = fileOf(kHan);
  ASSERT_FALSE(whole.empty());
  const Bytes file = GetParam().file(whole);
  EXPECT_EQ(ui.glyphCache().addFallback({file, 0, GetParam().color, GetParam().outlines}),
            GetParam().result);
  EXPECT_EQ(ui.glyphCache().fallbackFaces(), 0);
  CanvasText text("\u6F22x", Rgba::white(), 16);
  ui.frames(text, 2);
  EXPECT_FALSE(has(kHan));
  EXPECT_TRUE(has('x'));
}

INSTANTIATE_TEST_SUITE_P(Faces, UnusableFaceTest, ::testing::ValuesIn(kUnusable),
                         [](const auto& param) { return std::string(param.param.name); });

// A file cut short opens (its table directory is whole) but its glyphs cannot be read: the
// character stays missing, nothing reads past the bytes, and the next face that has it is tried.
TEST(GlyphCache, ATruncatedFileGivesNoGlyphAndTheNextFaceIsTried) {
  Headless ui({400, 100});
  Bytes cut = fileOf(kHan);
  ASSERT_GT(cut.size(), 64u << 10);
  cut.resize(64 << 10);
  const auto merged = ui.glyphCache().addFallback({cut});
  EXPECT_NE(merged, GlyphCache::Merge::Refused);
  CanvasText text("\u6F22", Rgba::white(), 16);
  ui.frames(text, 2);
  EXPECT_FALSE(has(kHan));
}

TEST(GlyphCache, RefusesFacesPastItsBounds) {
  Headless ui;
  const Resource dejaVu = ui.theme().Font(TextStyle{});
  for (int i = 0; i < GlyphCache::kMaxFallbackFaces; ++i)
    ASSERT_EQ(ui.glyphCache().addFallback({dejaVu.content}), GlyphCache::Merge::Added) << i;
  EXPECT_EQ(ui.glyphCache().addFallback({dejaVu.content}), GlyphCache::Merge::Refused);

  Headless fresh;
  const Bytes huge(GlyphCache::kMaxFallbackBytes + 1);
  EXPECT_EQ(fresh.glyphCache().addFallback({huge}), GlyphCache::Merge::Refused);
  EXPECT_EQ(fresh.glyphCache().fallbackBytes(), 0u);
}

// Characters that some installed face has, as the driver's lookup finds them: CJK first.
std::vector<char32_t> coveredCharacters(std::size_t count) {
  driver::SystemFonts fonts;
  std::vector<char32_t> found;
  const std::pair<char32_t, char32_t> ranges[] = {
      {0x4E00, 0x9FFF}, {0x3400, 0x4DBF}, {0xAC00, 0xD7A3}, {0x20000, 0x2FFFF},
      {0x00A0, 0x33FF}, {0xA000, 0xABFF}, {0xF900, 0xFFEF}};
  for (const auto& [first, last] : ranges)
    for (char32_t c = first; c <= last && found.size() < count; ++c)
      if (fonts.find(c)) found.push_back(c);
  return found;
}

struct Flood {
  const char* name;
  float scale;
  std::size_t glyphs;
};

void PrintTo(const Flood& f, std::ostream* out) {
  *out << f.name;
}

class GlyphFloodTest : public ::testing::TestWithParam<Flood> {};

// Screens of characters never drawn before, each looked up and merged as the driver does. The
// texture stays within its bound, the last screen still draws, and a new glyph costs as much
// texture work at the end as at the start (a cache rebuilt whole would cost more and more).
TEST_P(GlyphFloodTest, StaysBoundedAndEachNewGlyphCostsTheSame) {
  const Flood flood = GetParam();
  const std::vector<char32_t> chars = coveredCharacters(flood.glyphs);
  ASSERT_EQ(chars.size(), flood.glyphs) << "too few characters in the installed fonts";
  Headless ui({1280, 1024}, flood.scale);
  driver::FallbackFonts fallbacks;
  const int rows = static_cast<int>(1024 / (20 * flood.scale));
  const int columns = static_cast<int>(1280 / (18 * flood.scale));
  std::vector<std::shared_ptr<Widget>> children;
  std::vector<CanvasText*> lines;
  for (int r = 0; r < rows; ++r) {
    auto line = std::make_shared<CanvasText>("", Rgba::white(), 16);
    lines.push_back(line.get());
    children.push_back(std::move(line));
  }
  VBox screen(std::move(children));

  std::vector<double> texelsPerGlyph;
  std::size_t next = 0;
  while (next < chars.size()) {
    const std::size_t first = next;
    for (CanvasText* line : lines) {
      std::string text;
      for (int i = 0; i < columns && next < chars.size(); ++i) appendUtf8(chars[next++], text);
      line->setText(text);
    }
    const long long before = ui.texelsUploaded();
    // As the driver's loop: a frame, the cache kept in bounds, fonts for what was missing, and
    // a frame that draws them.
    for (int pass = 0; pass < 2; ++pass) {
      ui.frame(screen);
      ui.glyphCache().trim();
      for (char32_t c : ui.glyphRequests().take()) fallbacks.mergeFor(c, ui.glyphCache());
      const ImTextureData& texture = *ImGui::GetIO().Fonts->TexData;
      ASSERT_LE(texture.Width, kMaxTextureSide);
      ASSERT_LE(texture.Height, kMaxTextureSide);
    }
    texelsPerGlyph.push_back(static_cast<double>(ui.texelsUploaded() - before) /
                             static_cast<double>(next - first));
  }

  // The last screen draws: its glyphs are in the cache, and each drew a quad.
  ui.frame(screen);
  ImFontBaked* baked = uiFont()->GetFontBaked(16 * flood.scale);
  int loaded = 0, quads = 0;
  for (std::size_t i = chars.size() - std::min<std::size_t>(chars.size(), 200); i < chars.size();
       ++i)
    loaded += baked->IsGlyphLoaded(static_cast<ImWchar>(chars[i])) ? 1 : 0;
  for (int l = 0; l < ImGui::GetDrawData()->CmdListsCount; ++l)
    quads += ImGui::GetDrawData()->CmdLists[l]->VtxBuffer.Size / 4;
  EXPECT_EQ(loaded, 200);
  EXPECT_GE(quads, 200);

  // Work per new glyph, the first quarter of the screens against the last.
  const std::size_t quarter = std::max<std::size_t>(1, texelsPerGlyph.size() / 4);
  const auto mean = [&](std::size_t from) {
    double sum = 0;
    for (std::size_t i = from; i < from + quarter; ++i) sum += texelsPerGlyph[i];
    return sum / static_cast<double>(quarter);
  };
  const double start = mean(0), end = mean(texelsPerGlyph.size() - quarter);
  std::printf("texels per new glyph: %.0f at the start, %.0f at the end; %d restarts\n", start, end,
              ui.glyphCache().restarts());
  EXPECT_LT(end, 2 * start);
}

INSTANTIATE_TEST_SUITE_P(Screens, GlyphFloodTest,
                         ::testing::Values(Flood{"Scale1", 1, 20000}, Flood{"Scale2", 2, 40000}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace toolkit
