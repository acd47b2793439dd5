#include "toolkit/driver/color_font_loader.h"

#include <ft2build.h>
#include <imgui.h>
#include <imgui_internal.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace toolkit::driver {
namespace {

// The largest glyph bitmap handed to the atlas, per side: far above any text size, and well
// inside the packer's 16-bit rectangles.
constexpr int kMaxGlyphSide = 2048;

// Per source (ImFontConfig::FontLoaderData). Owns its library: a source's loader cannot have
// library-wide data, which the atlas keeps for its own loader.
struct SourceData {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  const ImFontBaked* activeBaked = nullptr;  // whose FT_Size is the face's active one

  SourceData() = default;
  SourceData(const SourceData&) = delete;
  SourceData& operator=(const SourceData&) = delete;
  ~SourceData() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

// Per source and size, in memory that the atlas allocates (FontBakedSrcLoaderDataSize).
struct BakedData {
  FT_Size size = nullptr;
  float scale = 0;  // physical pixels of the glyph per pixel of FreeType's bitmap; 0: unusable
};

SourceData* sourceOf(const ImFontConfig* src) {
  return static_cast<SourceData*>(src->FontLoaderData);
}

// FreeType's 26.6 fixed point.
float pixels26_6(FT_Pos value) {
  return static_cast<float>(value) / 64;
}

float densityOf(const ImFontConfig* src, const ImFontBaked* baked) {
  return src->RasterizerDensity * baked->RasterizerDensity;
}

bool sourceInit(ImFontAtlas*, ImFontConfig* src) {
  if (src->FontData == nullptr || src->FontDataSize <= 0) return false;
  auto* data = new (std::nothrow) SourceData;
  if (data == nullptr) return false;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) == 0) data->library = library;
  if (data->library != nullptr &&
      FT_New_Memory_Face(library, static_cast<const FT_Byte*>(src->FontData), src->FontDataSize,
                         src->FontNo, &face) == 0)
    data->face = face;
  const bool usable = data->face != nullptr &&
                      FT_Select_Charmap(data->face, FT_ENCODING_UNICODE) == 0 &&
                      (FT_IS_SCALABLE(data->face) || data->face->num_fixed_sizes > 0);
  if (!usable) {
    delete data;
    return false;
  }
  src->FontLoaderData = data;
  return true;
}

void sourceDestroy(ImFontAtlas*, ImFontConfig* src) {
  delete sourceOf(src);
  src->FontLoaderData = nullptr;
}

bool containsGlyph(ImFontAtlas*, ImFontConfig* src, ImWchar c) {
  return FT_Get_Char_Index(sourceOf(src)->face, c) != 0;
}

// The strike to scale from: the smallest at least `pixels` high, so scaling only shrinks, else
// the largest.
int nearestStrike(FT_Face face, float pixels) {
  int best = 0;
  for (int i = 1; i < face->num_fixed_sizes; ++i) {
    const float have = static_cast<float>(face->available_sizes[best].height),
                height = static_cast<float>(face->available_sizes[i].height);
    const bool better = have < pixels ? height > have : height >= pixels && height < have;
    if (better) best = i;
  }
  return best;
}

// Sets the active size for `pixels` (the line height, as the stock loader asks for it) and gives
// the scale from FreeType's bitmaps to that size, or 0 when FreeType refuses the size.
float setSize(FT_Face face, float pixels) {
  if (FT_IS_SCALABLE(face)) {
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    request.height = static_cast<FT_Long>(pixels * 64);
    return FT_Request_Size(face, &request) == 0 ? 1.0f : 0.0f;
  }
  const int strike = nearestStrike(face, pixels);
  if (FT_Select_Size(face, strike) != 0) return 0;
  const FT_Size_Metrics& m = face->size->metrics;
  const FT_Pos height = m.ascender - m.descender;
  const float strikePixels =
      height > 0 ? pixels26_6(height) : static_cast<float>(face->available_sizes[strike].height);
  return strikePixels > 0 ? pixels / strikePixels : 0.0f;
}

bool bakedInit(ImFontAtlas*, ImFontConfig* src, ImFontBaked* baked, void* loaderData) {
  auto* data = new (loaderData) BakedData;
  SourceData& source = *sourceOf(src);
  float size = baked->Size;
  const float refSize = baked->ContainerFont->Sources[0]->SizePixels;
  if (src->MergeMode && src->SizePixels != 0 && refSize != 0) size *= src->SizePixels / refSize;
  const float density = densityOf(src, baked);
  if (FT_New_Size(source.face, &data->size) != 0) {
    data->size = nullptr;
    return false;
  }
  source.activeBaked = nullptr;
  if (FT_Activate_Size(data->size) != 0) return false;
  source.activeBaked = baked;
  data->scale = setSize(source.face, size * density);
  if (data->scale > 0 && !src->MergeMode) {
    const FT_Size_Metrics& m = data->size->metrics;
    baked->Ascent = std::ceil(pixels26_6(m.ascender) * data->scale) / density;
    baked->Descent = std::ceil(pixels26_6(m.descender) * data->scale) / density;
  }
  return data->scale > 0;
}

void bakedDestroy(ImFontAtlas*, ImFontConfig* src, ImFontBaked* baked, void* loaderData) {
  auto* data = static_cast<BakedData*>(loaderData);
  SourceData& source = *sourceOf(src);
  if (source.activeBaked == baked) source.activeBaked = nullptr;
  if (data->size != nullptr) FT_Done_Size(data->size);
  data->~BakedData();
}

// A pixel of FreeType's bitmap as premultiplied RGBA in 0..1.
struct Premultiplied {
  float r = 0, g = 0, b = 0, a = 0;
};

bool readablePixels(const FT_Bitmap& bitmap) {
  return bitmap.pixel_mode == FT_PIXEL_MODE_BGRA || bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
}

Premultiplied pixelAt(const FT_Bitmap& bitmap, unsigned x, unsigned y) {
  const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
  if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
    const float coverage = row[x] / 255.0f;  // a layerless glyph: white, as the stock loader
    return {coverage, coverage, coverage, coverage};
  }
  const unsigned char* p = row + 4 * x;  // BGRA, premultiplied
  return {p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, p[3] / 255.0f};
}

// Source pixels under each of `out` destination pixels along one axis of `in` pixels, with the
// share of each: a box filter, exact for any ratio.
struct Tap {
  unsigned at;
  float weight;
};
std::vector<std::vector<Tap>> boxTaps(unsigned in, unsigned out) {
  std::vector<std::vector<Tap>> taps(out);
  const double step = static_cast<double>(in) / out;
  for (unsigned o = 0; o < out; ++o) {
    const double from = o * step, to = (o + 1) * step;
    for (auto i = static_cast<unsigned>(from); i < in && i < to; ++i) {
      const double cover = std::min<double>(i + 1, to) - std::max<double>(i, from);
      if (cover > 0) taps[o].push_back({i, static_cast<float>(cover / step)});
    }
  }
  return taps;
}

// Scales `bitmap` to width x height into `rgba` (straight alpha, as the atlas and the renderer's
// blending take it). Averaging premultiplied colour keeps transparent pixels' colour out of the
// edges.
void scaleInto(const FT_Bitmap& bitmap, unsigned width, unsigned height, unsigned char* rgba) {
  const auto columns = boxTaps(bitmap.width, width), rows = boxTaps(bitmap.rows, height);
  std::vector<Premultiplied> across(static_cast<std::size_t>(width) * bitmap.rows);
  for (unsigned y = 0; y < bitmap.rows; ++y)
    for (unsigned x = 0; x < width; ++x) {
      Premultiplied& sum = across[static_cast<std::size_t>(y) * width + x];
      for (const Tap& t : columns[x]) {
        const Premultiplied p = pixelAt(bitmap, t.at, y);
        sum = {sum.r + p.r * t.weight, sum.g + p.g * t.weight, sum.b + p.b * t.weight,
               sum.a + p.a * t.weight};
      }
    }
  const auto byte = [](float v) {
    return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      Premultiplied sum;
      for (const Tap& t : rows[y]) {
        const Premultiplied& p = across[static_cast<std::size_t>(t.at) * width + x];
        sum = {sum.r + p.r * t.weight, sum.g + p.g * t.weight, sum.b + p.b * t.weight,
               sum.a + p.a * t.weight};
      }
      const float unmultiply = sum.a > 0 ? 1 / sum.a : 0;
      unsigned char* out = rgba + 4 * (static_cast<std::size_t>(y) * width + x);
      out[0] = byte(sum.r * unmultiply);
      out[1] = byte(sum.g * unmultiply);
      out[2] = byte(sum.b * unmultiply);
      out[3] = byte(sum.a);
    }
}

// The renderer blends straight alpha and samples the texture linearly, so a transparent pixel
// beside an opaque one lends the edge its colour: give each transparent pixel the average colour
// of its visible neighbours, else the edge would fade through black.
void bleedIntoTransparent(unsigned char* rgba, int width, int height) {
  const std::vector<unsigned char> before(rgba, rgba + std::size_t(width) * height * 4);
  const auto at = [&](int x, int y) { return (std::size_t(y) * width + x) * 4; };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (before[at(x, y) + 3] != 0) continue;
      unsigned sum[3] = {}, weight = 0;
      for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny)
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
          const unsigned char* n = &before[at(nx, ny)];
          for (int c = 0; c < 3; ++c) sum[c] += n[c] * unsigned{n[3]};
          weight += n[3];
        }
      if (weight == 0) continue;
      for (int c = 0; c < 3; ++c) rgba[at(x, y) + c] = static_cast<unsigned char>(sum[c] / weight);
    }
}

bool loadGlyph(ImFontAtlas* atlas, ImFontConfig* src, ImFontBaked* baked, void* loaderData,
               ImWchar c, ImFontGlyph* outGlyph, float* outAdvance) {
  const auto& data = *static_cast<const BakedData*>(loaderData);
  SourceData& source = *sourceOf(src);
  const FT_UInt index = FT_Get_Char_Index(source.face, c);
  if (data.scale <= 0 || index == 0) return false;
  if (source.activeBaked != baked) {
    if (FT_Activate_Size(data.size) != 0) return false;
    source.activeBaked = baked;
  }
  const FT_Int32 flags = outAdvance != nullptr ? FT_LOAD_COLOR : FT_LOAD_COLOR | FT_LOAD_RENDER;
  if (FT_Load_Glyph(source.face, index, flags) != 0) return false;
  const FT_GlyphSlot slot = source.face->glyph;
  const float density = densityOf(src, baked);
  const float advance = pixels26_6(slot->advance.x) * data.scale / density;
  if (outAdvance != nullptr) {
    *outAdvance = advance;
    return true;
  }

  const FT_Bitmap& bitmap = slot->bitmap;
  outGlyph->Codepoint = c & 0x3FFFFFF;  // a 26-bit field; c is at most U+10FFFF
  outGlyph->AdvanceX = advance;
  if (bitmap.width == 0 || bitmap.rows == 0) return true;  // blank, as a space
  if (!readablePixels(bitmap) || bitmap.buffer == nullptr) return false;
  const long width = std::lround(static_cast<float>(bitmap.width) * data.scale);
  const long height = std::lround(static_cast<float>(bitmap.rows) * data.scale);
  if (width > kMaxGlyphSide || height > kMaxGlyphSide) return false;
  const int w = static_cast<int>(std::max(width, 1L)), h = static_cast<int>(std::max(height, 1L));

  const ImFontAtlasRectId packId = ImFontAtlasPackAddRect(atlas, w, h);
  if (packId == ImFontAtlasRectId_Invalid) return false;  // texture full: the replacement shows
  ImVector<unsigned char>& pixels = atlas->Builder->TempBuffer;
  pixels.resize(w * h * 4);
  scaleInto(bitmap, static_cast<unsigned>(w), static_cast<unsigned>(h), pixels.Data);
  bleedIntoTransparent(pixels.Data, w, h);

  // Placed as the stock loader places its glyphs: from the baseline at the font's ascent.
  const float refSize = baked->ContainerFont->Sources[0]->SizePixels;
  const float offsetScale = refSize != 0 ? baked->Size / refSize : 1.0f;
  const float left = static_cast<float>(slot->bitmap_left) * data.scale / density +
                     src->GlyphOffset.x * offsetScale;
  const float top = -static_cast<float>(slot->bitmap_top) * data.scale / density +
                    src->GlyphOffset.y * offsetScale + baked->Ascent;
  outGlyph->X0 = left;
  outGlyph->Y0 = top;
  outGlyph->X1 = left + static_cast<float>(w) / density;
  outGlyph->Y1 = top + static_cast<float>(h) / density;
  outGlyph->Visible = true;
  outGlyph->Colored = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
  outGlyph->PackId = packId;
  ImFontAtlasBakedSetFontGlyphBitmap(atlas, baked, src, outGlyph,
                                     ImFontAtlasPackGetRect(atlas, packId), pixels.Data,
                                     ImTextureFormat_RGBA32, w * 4);
  return true;
}

ImFontLoader makeLoader() {
  ImFontLoader loader;
  loader.Name = "colour fonts";
  loader.FontSrcInit = sourceInit;
  loader.FontSrcDestroy = sourceDestroy;
  loader.FontSrcContainsGlyph = containsGlyph;
  loader.FontBakedInit = bakedInit;
  loader.FontBakedDestroy = bakedDestroy;
  loader.FontBakedLoadGlyph = loadGlyph;
  loader.FontBakedSrcLoaderDataSize = sizeof(BakedData);
  return loader;
}

}  // namespace

const ImFontLoader* colorFontLoader() {
  static const ImFontLoader loader = makeLoader();
  return &loader;
}

}  // namespace toolkit::driver
